#include "game/autopilot/LandDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/autopilot/AutopilotScene.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using autopilot::bend;
using autopilot::ground_distance;
using autopilot::heading_error;
using autopilot::kSteerDeadZone;
using platform::Key;
using platform::SceneObject;
using platform::Vec3;

// A two-wheeler is steered on where its heading will be this many seconds ahead, from its yaw
// rate: it must roll over before it turns the other way.
constexpr float kTwoWheelerLead = 0.2f;
// A land vehicle steers for the point this many seconds on along its way at its speed, no
// nearer than kLookAheadLeast and no further than kLookAheadMost metres.
constexpr float kLookAheadSeconds = 0.8f;
constexpr float kLookAheadLeast = 5.0f;
constexpr float kLookAheadMost = 16.0f;
// Degrees the front wheels may be off the angle they are wanted at before the keys turn them.
constexpr float kWheelAngleBand = 1.0f;
// Land vehicles start slowing for a bend this many seconds ahead of it, to no less than
// kCornerSpeed km/h.
constexpr float kCornerSeconds = 2.5f;
constexpr float kCornerSpeed = 15.0f;
// A land vehicle on its way takes a bend no faster than its tyres hold kCornerGrip m/s² across
// it, the bend's radius taken from the way points around it, and brakes for it at kCornerBraking
// m/s² from up to kCornerHorizon metres ahead.
constexpr float kCornerGrip = 3.5f;
constexpr float kCornerBraking = 3.0f;
constexpr float kCornerHorizon = 80.0f;
// Land vehicles slow to this many km/h per metre from the bay, so that they stop straight in it.
constexpr float kBayApproach = 1.0f;
// Land vehicles turning more than 45 degrees towards the goal go no faster (km/h); a two-wheeler
// slower than this weaves.
constexpr float kSharpTurnSpeed = 18.0f;
// A land vehicle slower than kStuckSpeed km/h for kStuckSeconds while driving is stuck; it backs
// off for kBackOffSeconds.
constexpr float kStuckSpeed = 2.0f;
// km/h over the speed wanted at which a land vehicle brakes rather than rolls.
constexpr float kOverSpeed = 4.0f;
constexpr double kStuckSeconds = 2.0;
constexpr double kBackOffSeconds = 2.0;
// km/h under which a land vehicle braked for a manoeuvre counts as standing still.
constexpr float kStoppedSpeed = 0.3f;

// The point `distance` metres on along `way` (on the ground plane) from where `position` lies
// square to its first stretch; the way's end once it is nearer than that.
Vec3 along(const std::vector<Vec3>& way, Vec3 position, float distance) {
    if (way.size() < 2) {
        return way.empty() ? position : way.front();
    }
    const float ax = way[1].x - way[0].x;
    const float az = way[1].z - way[0].z;
    const float length_squared = ax * ax + az * az;
    const float t = length_squared > 1e-6f
                        ? std::clamp(((position.x - way[0].x) * ax + (position.z - way[0].z) * az) /
                                         length_squared,
                                     0.0f, 1.0f)
                        : 1.0f;
    Vec3 from{way[0].x + ax * t, way[1].y, way[0].z + az * t};
    float left = distance;
    for (std::size_t i = 1; i < way.size(); ++i) {
        const float stretch = std::hypot(way[i].x - from.x, way[i].z - from.z);
        if (stretch >= left && stretch > 1e-6f) {
            const float share = left / stretch;
            return {from.x + (way[i].x - from.x) * share, way[i].y,
                    from.z + (way[i].z - from.z) * share};
        }
        left -= stretch;
        from = way[i];
    }
    return way.back();
}

// What the driver sees of the front wheels: the angle they are turned to (degrees, positive to
// the right) and how far ahead of the rear wheels they are (metres; 0 without wheels).
struct FrontWheels {
    float angle = 0.0f;
    float wheelbase = 0.0f;
};

void collect_wheels(const SceneObject& object, std::vector<const platform::WheelCollider*>& out) {
    if (!object.active_in_hierarchy()) {
        return;
    }
    for (const platform::WheelCollider* wheel : object.get_components<platform::WheelCollider>()) {
        if (wheel->enabled()) {
            out.push_back(wheel);
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect_wheels(object.child(i), out);
    }
}

FrontWheels front_wheels(const SceneObject& vehicle) {
    std::vector<const platform::WheelCollider*> wheels;
    collect_wheels(vehicle, wheels);
    FrontWheels front;
    if (wheels.size() < 2) {
        return front;
    }
    float foremost = -std::numeric_limits<float>::max();
    float rearmost = std::numeric_limits<float>::max();
    for (const platform::WheelCollider* wheel : wheels) {
        const float z =
            vehicle.transform().inverse_transform_point(wheel->transform().position()).z;
        foremost = std::max(foremost, z);
        rearmost = std::min(rearmost, z);
        if (std::abs(wheel->steer_angle) > std::abs(front.angle)) {
            front.angle = wheel->steer_angle;
        }
    }
    front.wheelbase = foremost - rearmost;
    return front;
}

// The fastest a land vehicle at `position` may go (km/h) to take every bend of `way` ahead of it
// (from way[1] on) at a pace its tyres hold, braking for each in time.
float corner_speed(const std::vector<Vec3>& way, Vec3 position) {
    const auto flat = [](Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); };
    float fastest = std::numeric_limits<float>::max();
    float ahead = 0.0f;
    Vec3 from = position;
    for (std::size_t i = 1; i + 1 < way.size() && ahead < kCornerHorizon; ++i) {
        ahead += flat(from, way[i]);
        from = way[i];
        const float turn = std::abs(bend(way[i - 1], way[i], way[i + 1])) * platform::kDegToRad;
        if (turn < 1e-3f) {
            continue;
        }
        const float radius = std::min(flat(way[i - 1], way[i]), flat(way[i], way[i + 1])) / turn;
        const float in_bend = std::sqrt(kCornerGrip * radius);
        fastest = std::min(fastest, std::sqrt(in_bend * in_bend + 2.0f * kCornerBraking * ahead));
    }
    return fastest == std::numeric_limits<float>::max() ? fastest : fastest * 3.6f;
}

bool steers_its_wheels(const platform::VehicleController& car) {
    return !car.tuning().skid_steer && car.tuning().max_steer_angle > 0.0f;
}

}  // namespace

LandDriver::LandDriver(platform::Engine& engine, PlayerInputs& inputs, AutopilotHandling& handling)
    : engine_(engine), inputs_(inputs), handling_(handling) {}

void LandDriver::start_level() {
    reverse_until_ = -1.0;
    stuck_since_ = -1.0;
    manoeuvre_stage_ = ManoeuvreStage::kDrive;
    last_steer_ = 0;
}

void LandDriver::start_leg() {
    manoeuvre_stage_ = ManoeuvreStage::kDrive;
}

double LandDriver::now() const {
    return engine_.time().real_time();
}

LandDriver::Event LandDriver::drive(SceneObject& vehicle, const platform::VehicleController& car,
                                    const AutopilotCourse& course) {
    auto* body = vehicle.get_component<platform::Rigidbody>();
    const Vec3 goal = course.goal;
    const bool final_goal = course.final_goal;
    const AutopilotFailure hazard = course.hazard;
    // On its way the vehicle heads for a point some way on along the route rather than for the
    // way point itself: aiming at a point close by swings the heading wildly as it nears and
    // circles a point it cannot turn tightly enough to reach.
    Vec3 aim = goal;
    float corner = std::numeric_limits<float>::max();
    if (hazard == AutopilotFailure::kNone && steers_its_wheels(car)) {
        const float speed = std::abs(car.forward_speed_kmh()) / 3.6f;
        aim = along(course.way, vehicle.transform().position(),
                    std::clamp(speed * kLookAheadSeconds, kLookAheadLeast, kLookAheadMost));
        corner = corner_speed(course.way, vehicle.transform().position());
    }
    const float distance = ground_distance(vehicle, goal);
    const float error = heading_error(vehicle, goal);
    const float aim_error = heading_error(vehicle, aim);
    const float speed = car.forward_speed_kmh();
    const bool hits = hazard == AutopilotFailure::kHits;
    if (hits && final_goal && distance < 2.0f && reverse_until_ < now()) {
        reverse_until_ = now() + 2.0;
    }
    if (reverse_until_ >= now()) {
        // Backing up with the wheels turned away from the goal swings the nose towards it.
        const bool steer = !hits && std::abs(error) > kSteerDeadZone;
        inputs_.hold_key(Key::kW, false);
        inputs_.hold_key(Key::kA, steer && error > 0.0f);
        inputs_.hold_key(Key::kD, steer && error < 0.0f);
        inputs_.hold_key(Key::kS, true);
        stuck_since_ = -1.0;
        return Event::kNone;
    }
    if (!course.manoeuvre.empty() && final_goal) {
        return run_manoeuvre(vehicle, course, distance, speed);
    }
    inputs_.hold_key(Key::kS, false);
    const bool parked = body != nullptr && body->is_kinematic;
    const bool at_bay = final_goal && hazard == AutopilotFailure::kNone && distance < 1.5f;
    if (parked || at_bay) {
        stuck_since_ = -1.0;
        inputs_.hold_key(Key::kW, false);
        inputs_.hold_key(Key::kA, false);
        inputs_.hold_key(Key::kD, false);
        inputs_.hold_key(Key::kSpace, true);
        return Event::kNone;
    }
    inputs_.hold_key(Key::kSpace, false);
    // Degrees per second, positive to the right.
    const float yaw_rate =
        body != nullptr ? platform::dot(body->angular_velocity(), vehicle.transform().up()) : 0.0f;
    int side = 0;
    const FrontWheels wheels = front_wheels(vehicle);
    const float most_angle = car.tuning().max_steer_angle;
    const bool by_points = !steers_its_wheels(car) || hazard != AutopilotFailure::kNone;
    if (!by_points && wheels.wheelbase > 0.1f) {
        // The wheels are turned to the angle that curves the vehicle onto its aim (the arc
        // through it tangent to the heading) and held there: the keys turn them towards full
        // lock and, let go, back straight, so a held key always overshoots.
        const float look = std::max(1.0f, ground_distance(vehicle, aim));
        const float curvature = 2.0f * std::sin(aim_error * platform::kDegToRad) / look;
        const float wanted =
            std::abs(aim_error) > 90.0f
                ? std::copysign(most_angle, aim_error)
                : std::clamp(std::atan(curvature * wheels.wheelbase) * platform::kRadToDeg,
                             -most_angle, most_angle);
        const float angle = wheels.angle;
        if (angle < wanted - kWheelAngleBand) {
            side = angle < 0.0f && wanted <= 0.0f ? 0 : 1;
        } else if (angle > wanted + kWheelAngleBand) {
            side = angle > 0.0f && wanted >= 0.0f ? 0 : -1;
        }
    } else {
        // Skid steering, which turns only while a key is held, and a failure leg keep to the
        // points themselves at full lock: a two-wheeler on its heading a moment ahead, since it
        // must roll over before it turns back.
        const bool two_wheeler = car.tuning().upright_assist > 0.0f;
        float steer_error = error;
        if (two_wheeler && std::abs(error) <= 90.0f) {
            steer_error -= yaw_rate * kTwoWheelerLead;
        }
        side = steer_error > kSteerDeadZone ? 1 : steer_error < -kSteerDeadZone ? -1 : 0;
    }
    inputs_.hold_key(Key::kD, side > 0);
    inputs_.hold_key(Key::kA, side < 0);
    note_steer(side, course);
    float wanted = course.speed;
    if (hazard == AutopilotFailure::kNone) {
        wanted = std::min(
            wanted, std::max(6.0f, kBayApproach * (final_goal ? distance : course.bay_distance)));
    }
    wanted = std::min(wanted, std::max(kCornerSpeed, corner));
    // Tipping the load off takes the bends without slowing.
    if (by_points && distance < kCornerSeconds * speed / 3.6f + 6.0f &&
        hazard != AutopilotFailure::kCargo) {
        wanted = std::min(
            wanted, std::max(kCornerSpeed, course.speed * (1.0f - course.turn_ahead / 100.0f)));
    }
    if (std::abs(hazard == AutopilotFailure::kNone ? aim_error : error) > 45.0f) {
        wanted = std::min(wanted, kSharpTurnSpeed);
    }
    inputs_.hold_key(Key::kW, speed < wanted);
    inputs_.hold_key(Key::kS, speed > wanted + (by_points ? 8.0f : kOverSpeed));
    // Held against something (a wall, a fence, a wreck) with the throttle open: back off and
    // try again, as a player would.
    if (std::abs(speed) < kStuckSpeed) {
        if (stuck_since_ < 0.0) {
            stuck_since_ = now();
        } else if (now() - stuck_since_ > kStuckSeconds) {
            reverse_until_ = now() + kBackOffSeconds;
        }
    } else {
        stuck_since_ = -1.0;
    }
    return Event::kNone;
}

// The way in is driven at the leg's speed straight for the last point, the vehicle is braked to
// a standstill there, and from then on the steps' keys are held by the clock alone.
LandDriver::Event LandDriver::run_manoeuvre(SceneObject& vehicle, const AutopilotCourse& course,
                                            float distance, float speed) {
    if (manoeuvre_stage_ == ManoeuvreStage::kDrive && distance < kReach) {
        manoeuvre_stage_ = ManoeuvreStage::kStop;
    }
    if (manoeuvre_stage_ == ManoeuvreStage::kDrive) {
        const float error = heading_error(vehicle, course.goal);
        const int side = error > kSteerDeadZone ? 1 : error < -kSteerDeadZone ? -1 : 0;
        inputs_.hold_key(Key::kD, side > 0);
        inputs_.hold_key(Key::kA, side < 0);
        inputs_.hold_key(Key::kW, speed < course.speed);
        inputs_.hold_key(Key::kS, speed > course.speed + 8.0f);
        return Event::kNone;
    }
    if (manoeuvre_stage_ == ManoeuvreStage::kStop) {
        inputs_.hold_key(Key::kW, false);
        inputs_.hold_key(Key::kS, false);
        inputs_.hold_key(Key::kA, false);
        inputs_.hold_key(Key::kD, false);
        inputs_.hold_key(Key::kSpace, true);
        if (std::abs(speed) < kStoppedSpeed) {
            manoeuvre_stage_ = ManoeuvreStage::kSteps;
            manoeuvre_since_ = now();
            return Event::kStoppedForManoeuvre;
        }
        return Event::kNone;
    }
    inputs_.hold_key(Key::kSpace, false);
    double into = now() - manoeuvre_since_;
    const AutopilotHazard::Step* step = &course.manoeuvre.back();
    for (const AutopilotHazard::Step& next : course.manoeuvre) {
        if (into < next.seconds) {
            step = &next;
            break;
        }
        into -= next.seconds;
    }
    inputs_.hold_key(Key::kW, step->throttle);
    inputs_.hold_key(Key::kS, step->brake);
    inputs_.hold_key(Key::kA, step->left);
    inputs_.hold_key(Key::kD, step->right);
    return Event::kNone;
}

void LandDriver::note_steer(int side, const AutopilotCourse& course) {
    const bool in_bend = course.way_bend >= AutopilotHandling::kBendDegrees;
    if (in_bend) {
        handling_.bend_seconds += course.frame_seconds;
    }
    if (side == 0) {
        return;
    }
    if (in_bend && last_steer_ == -side) {
        ++handling_.bend_reversals;
    }
    last_steer_ = side;
}
