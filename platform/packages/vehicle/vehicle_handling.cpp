/*
 * Measures how a vehicle preset drives by playing out short scenes with key presses and reading
 * the vehicle's pose and speed as it steps. Each scene function makes its own Run, which holds an
 * engine, the ground and one vehicle, lets the vehicle settle, queues keys, steps, and writes its
 * results into the one HandlingFigures passed through them all. That struct also supplies the step
 * length, so it has to be set before the first scene. A roll-over in one scene stays flagged
 * through the rest. The figures can then be printed as a table.
 */
#include "platform/packages/vehicle/vehicle_handling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/packages/vehicle/vehicle_build.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

constexpr float kMs = 1.0f / 3.6f;  // metres per second in one km/h

// One scene: an engine with physics stepped one physics step per frame, and one vehicle.
class Run {
public:
    Run(float step, HandlingFigures& out) : world(install_physics(engine)), out_(out) {
        engine.time().set_physics_step(step);
    }

    void box(Vec3 center, Vec3 size, Quat rotation = Quat::identity()) {
        SceneObject& o = engine.create_object("Ground");
        o.set_tag("Terren");
        o.transform().set_position(center);
        o.transform().set_rotation(rotation);
        o.add_component<BoxCollider>().size = size;
    }
    // Ground whose top is at y = 0, 600 m wide and 1600 m long from z = -100, of 100 m boxes.
    void flat() {
        for (int x = -3; x < 3; ++x) {
            for (int z = -1; z < 15; ++z) {
                box({100.0f * static_cast<float>(x) + 50.0f, -0.5f,
                     100.0f * static_cast<float>(z) + 50.0f},
                    {100.0f, 1.0f, 100.0f});
            }
        }
    }

    // Sets the pointers that step() and the readings go through, so it has to be called before
    // them.
    void vehicle(const std::string& preset, Vec3 position, Quat rotation = Quat::identity()) {
        root = &build_vehicle(engine, preset, position);
        root->transform().set_rotation(rotation);
        body = root->get_component<Rigidbody>();
        controller = root->get_component<VehicleController>();
    }

    void key(Key k, bool down) { engine.input().queue_key(k, down); }

    void step() {
        engine.run_frame(out_.step);
        // An up axis of 0.3 is a tilt of about 72.5 degrees, well past the 20 and 30 degree slopes
        // used here (0.94 and 0.87).
        if (root->transform().up().y < 0.3f) {
            out_.rolled_over = true;
        }
    }
    void seconds(float s) {
        for (int i = steps(s); i > 0; --i) {
            step();
        }
    }
    // Rounds to the nearest step, so a quotient a hair under a whole number loses none. Halves go
    // up: 0.25 s at a step of 0.02 is 12.5, which gives 13 steps.
    int steps(float s) const { return static_cast<int>(std::lround(s / out_.step)); }

    float kmh() const { return controller->forward_speed_kmh(); }
    Vec3 position() const { return root->transform().position(); }
    // Degrees; positive when the right side is down, and when the nose is up.
    float roll() const {
        // The clamp keeps rounding error from pushing the value past 1, where asin gives NaN. A
        // vehicle flat on its roof reads as 0 here; step() catches that case.
        return std::asin(std::clamp(-root->transform().right().y, -1.0f, 1.0f)) * kRadToDeg;
    }
    float pitch() const {
        return std::asin(std::clamp(root->transform().forward().y, -1.0f, 1.0f)) * kRadToDeg;
    }
    float yaw() const { return root->transform().euler_angles().y; }

    // Has to stay above world: members are initialised in the order declared, and world comes from
    // passing this engine to install_physics.
    Engine engine;
    PhysicsWorld& world;
    SceneObject* root = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;

private:
    HandlingFigures& out_;
};

float horizontal(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// The first second lets the vehicle drop and settle, and that pose is the reference. Up speed and
// rocking are the largest seen in any step; drift compares only the two end points, so a move out
// and back doesn't show.
void rest(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    run.box({0.0f, -0.5f, 0.0f}, {2000.0f, 1.0f, 2000.0f});
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    const Vec3 settled = run.position();
    const Quat settled_rotation = run.root->transform().rotation();
    for (int i = run.steps(5.0f); i > 0; --i) {
        run.step();
        out.rest_up_speed = std::max(out.rest_up_speed, run.body->velocity().y);
        out.rest_rock_deg = std::max(
            out.rest_rock_deg, angle_between(settled_rotation, run.root->transform().rotation()));
    }
    out.rest_drift_m = horizontal(run.position() - settled);
}

// W from rest to top speed, then W and D at top speed.
void accelerate_and_turn(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    run.flat();
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    run.key(Key::kW, true);
    const int accelerate = run.steps(45.0f);
    for (int i = 1; i <= accelerate; ++i) {
        run.step();
        const float t = static_cast<float>(i) * out.step;
        // -1 marks a speed not reached yet, so only the first crossing is kept. The run lasts 45 s
        // for the top speed, but a crossing after 40 s is not recorded.
        if (out.to_40_s < 0.0f && run.kmh() >= 40.0f && t <= 40.0f) {
            out.to_40_s = t;
        }
        if (out.to_50_s < 0.0f && run.kmh() >= 50.0f && t <= 40.0f) {
            out.to_50_s = t;
        }
        // A sample is seven numbers here and three in the turn below, with no marker between. At a
        // step of 0.02, 45 s is 2250 steps, so 3150 numbers come before the turn's.
        if (i % 5 == 0) {
            const Vec3 p = run.position();
            const Quat q = run.root->transform().rotation();
            out.trace.insert(out.trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    out.top_kmh = run.kmh();

    run.key(Key::kD, true);
    const int turn = run.steps(6.0f);
    float turned = 0.0f;
    float lean = 0.0f;
    int lean_samples = 0;
    float yaw = run.yaw();
    for (int i = 1; i <= turn; ++i) {
        run.step();
        turned += delta_angle(yaw, run.yaw());
        yaw = run.yaw();
        out.turn_max_roll_deg = std::max(out.turn_max_roll_deg, std::abs(run.roll()));
        // Only the second half counts, which leaves the swing into the turn out of the mean: steps
        // 151 to 300 of 300.
        if (i > turn / 2) {
            lean += run.roll();
            ++lean_samples;
        }
        if (i % 5 == 0) {
            const Vec3 p = run.position();
            out.trace.insert(out.trace.end(), {p.x, p.y, p.z});
        }
    }
    out.turn_yaw_rate = turned / (static_cast<float>(turn) * out.step);
    out.turn_lean_deg = lean / static_cast<float>(std::max(lean_samples, 1));
}

// W until `kmh`, then S held: distance to rest and, for the low speed, the wait to reverse.
void brake_from(const std::string& preset, float kmh, HandlingFigures& out) {
    Run run(out.step, out);
    run.flat();
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    run.key(Key::kW, true);
    // Gives up after 40 s, so a vehicle too slow for kmh brakes from the speed it did reach, which
    // start_kmh records.
    for (int i = run.steps(40.0f); i > 0 && run.kmh() < kmh; --i) {
        run.step();
    }
    const float start_kmh = run.kmh();
    run.key(Key::kW, false);
    run.key(Key::kS, true);
    const Vec3 from = run.position();
    float distance = 0.0f;
    float max_pitch = 0.0f;
    float rest_time = -1.0f;
    const int limit = run.steps(20.0f);
    for (int i = 1; i <= limit; ++i) {
        run.step();
        const float t = static_cast<float>(i) * out.step;
        max_pitch = std::max(max_pitch, std::abs(run.pitch()));
        if (rest_time < 0.0f && run.controller->is_holding()) {
            rest_time = t;
            distance = horizontal(run.position() - from);
            if (kmh > 20.0f) {
                break;
            }
        }
        // The wait runs from the hold to more than 1 km/h backwards, so it includes the
        // controller's change delay and the first movement: held at 1.2 s and past -1 km/h at 1.9
        // s gives 0.7.
        if (rest_time >= 0.0f && run.controller->direction() < 0 && run.kmh() < -1.0f) {
            out.reverse_after_s = t - rest_time;
            break;
        }
    }
    if (rest_time < 0.0f) {
        distance = horizontal(run.position() - from);
    }
    if (kmh > 20.0f) {
        const float v = start_kmh * kMs;
        // From v squared = 2ad: 50 km/h is 13.9 m/s, and stopping in 20 m gives 193 / 40 = 4.8
        // m/s^2, or 0.49 g.
        out.brake_g = distance > 0.0f ? v * v / (2.0f * distance) / 9.81f : 0.0f;
        out.brake_pitch_deg = max_pitch;
    } else {
        out.stop_from_10_m = distance;
    }
}

// The rotation that tilts +z up by `degrees` about the x axis.
Quat uphill(float degrees) {
    // Tries one sign and checks which way forward points, so the result doesn't depend on the sign
    // convention of Quat::euler.
    Quat q = Quat::euler(degrees, 0.0f, 0.0f);
    if ((q * Vec3::forward()).y < 0.0f) {
        q = Quat::euler(-degrees, 0.0f, 0.0f);
    }
    return q;
}

void hold_on_slope(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    const Quat slope = uphill(20.0f);
    // Centring the box half its thickness below the origin, along its own normal, puts the sloping
    // top face through the origin; the vehicle starts 0.3 m off it along the same normal.
    run.box(slope * Vec3{0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, slope);
    run.key(Key::kSpace, true);
    run.vehicle(preset, slope * Vec3{0.0f, 0.3f, 0.0f}, slope);
    run.seconds(2.0f);
    const Vec3 held = run.position();
    run.seconds(10.0f);
    out.hold_drift_m = distance(run.position(), held);
    run.key(Key::kSpace, false);
    const Vec3 released = run.position();
    run.seconds(5.0f);
    out.released_drift_m = distance(run.position(), released);
}

void climb(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    constexpr float kLength = 17.0f;
    const Quat slope = uphill(30.0f);
    const Vec3 along = slope * Vec3::forward();
    const Vec3 normal = slope * Vec3::up();
    const float foot = 10.0f;
    run.flat();
    // Half the length up the slope and half the thickness under it puts the top face's lower edge
    // on the ground at the foot. The upper edge is 8.5 m up and 14.7 m further on.
    run.box(Vec3{0.0f, 0.0f, foot} + along * (0.5f * kLength) - normal * 0.5f,
            {12.0f, 1.0f, kLength}, slope);
    const Vec3 top = Vec3{0.0f, 0.0f, foot} + along * kLength;
    run.box({0.0f, top.y - 0.5f, top.z + 30.0f}, {12.0f, 1.0f, 60.0f});
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    run.key(Key::kW, true);
    for (int i = run.steps(30.0f); i > 0; --i) {
        run.step();
        const float z = run.position().z - foot;
        // Turns level distance past the foot into distance along the slope: 7.36 m / cos 30 = 8.5
        // m. The clamp reads 0 before the foot and 17 on the level top; max keeps the best point
        // if the vehicle slides back.
        out.climb_m = std::max(out.climb_m, std::clamp(z / along.z, 0.0f, kLength));
    }
}

void reverse_steering(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    run.flat();
    // Off the seam between two of the ground's boxes, which knocks a leant wheel sideways.
    run.vehicle(preset, {50.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    run.key(Key::kW, true);
    for (int i = run.steps(20.0f); i > 0 && run.kmh() < 40.0f; --i) {
        run.step();
    }
    bool pressing = true;
    // One key's release and the next one's press are queued with no step between, so the steering
    // input swings straight from side to side.
    for (const Key k : {Key::kD, Key::kA, Key::kD}) {
        run.key(k, true);
        for (int i = run.steps(2.0f); i > 0; --i) {
            const float kmh = run.kmh();
            // Between 39 and 41 km/h W stays as it was, so it isn't toggled at every step.
            if (pressing && kmh > 41.0f) {
                run.key(Key::kW, false);
                pressing = false;
            } else if (!pressing && kmh < 39.0f) {
                run.key(Key::kW, true);
                pressing = true;
            }
            run.step();
            out.reversal_max_roll_deg = std::max(out.reversal_max_roll_deg, std::abs(run.roll()));
        }
        run.key(k, false);
    }
}

void pivot(const std::string& preset, HandlingFigures& out) {
    Run run(out.step, out);
    run.flat();
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    const Vec3 from = run.position();
    run.key(Key::kA, true);
    float yaw = run.yaw();
    float turned = 0.0f;
    for (int i = run.steps(5.0f); i > 0; --i) {
        run.step();
        turned += delta_angle(yaw, run.yaw());
        yaw = run.yaw();
    }
    out.pivot_deg = -turned;
    out.pivot_move_m = horizontal(run.position() - from);
}

// Keeps to about 5 km/h with W alone, for `seconds`, calling `each` after every step.
template <class Each>
void creep(Run& run, float seconds, Each each) {
    // Expects W to be up on entry and leaves it up, so calls can follow one another and S can be
    // pressed after the last.
    bool pressing = false;
    for (int i = run.steps(seconds); i > 0; --i) {
        const float kmh = run.kmh();
        if (!pressing && kmh < 4.5f) {
            run.key(Key::kW, true);
            pressing = true;
        } else if (pressing && kmh > 5.0f) {
            run.key(Key::kW, false);
            pressing = false;
        }
        run.step();
        each();
    }
    if (pressing) {
        run.key(Key::kW, false);
    }
}

void park(const std::string& preset, HandlingFigures& out) {
    {
        Run run(out.step, out);
        run.flat();
        run.vehicle(preset, {0.0f, 0.3f, 0.0f});
        run.seconds(1.0f);
        creep(run, 4.0f, [] {});
        run.key(Key::kD, true);
        float yaw = run.yaw();
        float turned = 0.0f;
        float min_x = run.position().x;
        float max_x = min_x;
        // The vehicle sets off along +z, so its extent in x over a full turn is the circle's
        // diameter. Sampling stops at 360 degrees to keep later laps from widening it. In 90 s at
        // 5 km/h it covers about 125 m, enough for a circle about 40 m across; an unfinished one
        // gives -1.
        creep(run, 90.0f, [&] {
            if (std::abs(turned) < 360.0f) {
                turned += delta_angle(yaw, run.yaw());
                yaw = run.yaw();
                min_x = std::min(min_x, run.position().x);
                max_x = std::max(max_x, run.position().x);
            }
        });
        out.park_circle_m = std::abs(turned) >= 360.0f ? max_x - min_x : -1.0f;
    }
    Run run(out.step, out);
    run.flat();
    run.vehicle(preset, {0.0f, 0.3f, 0.0f});
    run.seconds(1.0f);
    creep(run, 4.0f, [] {});
    const float x0 = run.position().x;
    const float yaw0 = run.yaw();
    run.key(Key::kD, true);
    creep(run, 0.25f, [] {});
    run.key(Key::kD, false);
    creep(run, 1.0f, [] {});
    run.key(Key::kA, true);
    creep(run, 0.25f, [] {});
    run.key(Key::kA, false);
    creep(run, 4.0f, [] {});
    out.park_nudge_m = run.position().x - x0;
    out.park_heading_deg = delta_angle(yaw0, run.yaw());
    const Vec3 from = run.position();
    run.key(Key::kS, true);
    // Stops at the hold, before S held any longer could set the vehicle to reverse and spoil the
    // distance.
    for (int i = run.steps(5.0f); i > 0 && !run.controller->is_holding(); --i) {
        run.step();
    }
    run.key(Key::kS, false);
    out.park_stop_m = run.position().z - from.z;
    out.park_side_m = run.position().x - from.x;
}

}  // namespace

HandlingFigures measure_handling(const std::string& preset, float step) {
    HandlingFigures out;
    out.preset = preset;
    // Set before any scene runs, as each takes its step from out. Step counts divide by it, so it
    // must be above zero.
    out.step = step;
    rest(preset, out);
    accelerate_and_turn(preset, out);
    // This call fills the stopping distance and the wait to reverse, the faster one the
    // deceleration and pitch. brake_from tells them apart at 20 km/h, so a changed speed has to
    // stay on its side of that.
    brake_from(preset, 10.0f, out);
    brake_from(preset, preset == "tank" ? 40.0f : 50.0f, out);
    hold_on_slope(preset, out);
    climb(preset, out);
    reverse_steering(preset, out);
    pivot(preset, out);
    park(preset, out);
    return out;
}

std::string handling_table(const std::vector<HandlingFigures>& rows) {
    // A row is 194 characters at its set widths. A wider value pushes later columns along, and
    // snprintf cuts the line at the buffer's end.
    char line[480];
    std::snprintf(
        line, sizeof line,
        "%-15s%7s%7s%7s%6s%8s%7s%7s%7s%7s%7s%7s%6s%7s%8s%7s%6s%7s%6s%7s%8s%5s%7s%7s%7s%7s%7s\n",
        "preset", "step", "0-40s", "0-50s", "top", "yaw/s", "lean", "roll", "rev_rl", "stop10",
        "rev_s", "brk_g", "pitch", "hold", "release", "climb", "pivot", "pv_m", "up_v", "rock",
        "drift", "flip", "circle", "nudge", "head", "stop5", "side5");
    std::string out = line;
    for (const HandlingFigures& r : rows) {
        // Widths and order match the header above column by column, so both formats and both
        // argument lists have to change together.
        std::snprintf(
            line, sizeof line,
            "%-15s%7.4f%7.1f%7.1f%6.0f%8.1f%7.1f%7.1f%7.1f%7.2f%7.2f%7.2f%6.1f%7.3f%8.2f%7.1f"
            "%6.0f%7.2f%6.2f%7.2f%8.4f%5s%7.1f%7.2f%7.1f%7.2f%7.3f\n",
            r.preset.c_str(), static_cast<double>(r.step), static_cast<double>(r.to_40_s),
            static_cast<double>(r.to_50_s), static_cast<double>(r.top_kmh),
            static_cast<double>(r.turn_yaw_rate), static_cast<double>(r.turn_lean_deg),
            static_cast<double>(r.turn_max_roll_deg), static_cast<double>(r.reversal_max_roll_deg),
            static_cast<double>(r.stop_from_10_m), static_cast<double>(r.reverse_after_s),
            static_cast<double>(r.brake_g), static_cast<double>(r.brake_pitch_deg),
            static_cast<double>(r.hold_drift_m), static_cast<double>(r.released_drift_m),
            static_cast<double>(r.climb_m), static_cast<double>(r.pivot_deg),
            static_cast<double>(r.pivot_move_m), static_cast<double>(r.rest_up_speed),
            static_cast<double>(r.rest_rock_deg), static_cast<double>(r.rest_drift_m),
            r.rolled_over ? "yes" : "no", static_cast<double>(r.park_circle_m),
            static_cast<double>(r.park_nudge_m), static_cast<double>(r.park_heading_deg),
            static_cast<double>(r.park_stop_m), static_cast<double>(r.park_side_m));
        out += line;
    }
    return out;
}

}  // namespace platform
