#include "platform/packages/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

namespace {

const auto registration =
    register_component<VehicleController>("VehicleController")
        .field("preset", &VehicleController::preset)
        .field("mass", &VehicleController::mass)
        .field("motor_torque", &VehicleController::motor_torque)
        .field("brake_torque", &VehicleController::brake_torque)
        .field("handbrake_torque", &VehicleController::handbrake_torque)
        .field("max_steer_angle", &VehicleController::max_steer_angle)
        .field("top_speed", &VehicleController::top_speed)
        .field("steer_speed", &VehicleController::steer_speed)
        .field("use_keyboard", &VehicleController::use_keyboard)
        .operation("throttle_pressed", &VehicleController::throttle_pressed)
        .operation("throttle_released", &VehicleController::throttle_released)
        .operation("brake_pressed", &VehicleController::brake_pressed)
        .operation("brake_released", &VehicleController::brake_released)
        .operation("steer_left_pressed", &VehicleController::steer_left_pressed)
        .operation("steer_left_released", &VehicleController::steer_left_released)
        .operation("steer_right_pressed", &VehicleController::steer_right_pressed)
        .operation("steer_right_released", &VehicleController::steer_right_released)
        .operation("handbrake_pressed", &VehicleController::handbrake_pressed)
        .operation("handbrake_released", &VehicleController::handbrake_released)
        .operation("reset", &VehicleController::reset);

// Rolling resistance and engine braking with no pedal pressed, m/s^2.
constexpr float kCoastDeceleration = 0.8f;
// Below this speed (m/s) a vehicle that is not driven has come to rest.
constexpr float kRestSpeed = 0.15f;
// The largest force that holds a standing vehicle, as a share of its weight: its tyres' grip.
constexpr float kHoldGrip = 0.9f;
// Skid steer: the turn rate on the spot (degrees per second) and the sideways acceleration that
// bounds the turn rate when moving (m/s^2).
constexpr float kPivotRate = 40.0f;
constexpr float kSkidSideways = 3.0f;
// The lean assist: natural frequency (radians per second) and damping ratio of the roll towards
// the lean that balances the turn, the largest lean (degrees), the seconds over which the turn is
// smoothed, and the largest roll acceleration (radians per second squared) it takes off in
// advance: about what the tyres give a two-wheeler whose steering reverses at 40 km/h.
constexpr float kLeanFrequency = 10.0f;
constexpr float kLeanDamping = 1.0f;
constexpr float kMaxLean = 40.0f;
constexpr float kLeanLag = 0.15f;
constexpr float kMaxLeanDisturbance = 150.0f;
// A two-wheeler's steering is held to the sideways acceleration (m/s^2) its rider would ask for.
constexpr float kLeanSideways = 7.5f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::string preset_list() {
    std::string out;
    for (const std::string& name : vehicle_preset_names()) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

}  // namespace

void VehicleController::on_create() {
    std::optional<VehicleTuning> base = vehicle_preset(preset);
    if (!base) {
        engine().log().write("VehicleController on " + object().path() + ": unknown preset \"" +
                             preset + "\"; one of " + preset_list() + "; driving as a truck");
        base = vehicle_preset("truck");
    }
    VehicleTuning t = *base;
    const auto take = [](float field, float& value) {
        if (field > 0.0f) {
            value = field;
        }
    };
    take(mass, t.mass);
    take(motor_torque, t.motor_torque);
    take(brake_torque, t.brake_torque);
    take(handbrake_torque, t.handbrake_torque);
    take(max_steer_angle, t.max_steer_angle);
    take(top_speed, t.top_speed);
    set_tuning(t);
}

void VehicleController::set_tuning(const VehicleTuning& tuning) {
    tuning_ = tuning;
    if (Rigidbody* rb = object().get_component<Rigidbody>()) {
        rb->mass = tuning_.mass;
    }
}

void VehicleController::on_enable() {
    body_ = object().get_component<Rigidbody>();
    if (Rigidbody* rb = body_.get()) {
        rb->interpolate = true;
    }
    if (!body_) {
        engine().log().write("VehicleController on " + object().path() +
                             ": needs a Rigidbody on the same object");
    }
    find_wheels();
    lean_primed_ = false;
    turning_ = 0.0f;
}

void VehicleController::find_wheels() {
    wheels_.clear();
    front_.clear();
    front_count_ = 0;
    std::vector<WheelCollider*> found;
    std::vector<SceneObject*> stack{&object()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (WheelCollider* w : o->get_components<WheelCollider>()) {
            found.push_back(w);
        }
        for (std::size_t i = o->child_count(); i-- > 0;) {
            stack.push_back(&o->child(i));
        }
    }
    if (found.empty()) {
        return;
    }
    const Transform& self = transform();
    std::vector<float> z;
    float front_z = -1e30f;
    for (WheelCollider* w : found) {
        z.push_back(self.inverse_transform_point(w->transform().position()).z);
        front_z = std::max(front_z, z.back());
    }
    wheelbase_ = front_z - *std::min_element(z.begin(), z.end());
    for (std::size_t i = 0; i < found.size(); ++i) {
        wheels_.emplace_back(found[i]);
        const bool front = found.size() > 1 ? z[i] >= front_z - 0.25f : true;
        front_.push_back(front);
        front_count_ += front ? 1 : 0;
    }
}

void VehicleController::set_throttle(float amount) {
    set_throttle_ = clamp01(amount);
}
void VehicleController::set_brake(float amount) {
    set_brake_ = clamp01(amount);
}
void VehicleController::set_steer(float amount) {
    set_steer_ = std::clamp(amount, -1.0f, 1.0f);
}
void VehicleController::set_handbrake(bool held) {
    set_handbrake_ = held;
}

void VehicleController::release_all() {
    set_throttle_ = set_brake_ = set_steer_ = 0.0f;
    set_handbrake_ = false;
    pedal_throttle_ = pedal_brake_ = pedal_left_ = pedal_right_ = pedal_handbrake_ = false;
}

namespace {

// An analog axis a device has set stands for the control's keys, which a gamepad also presses
// once deflected far enough: its partial value must not read as a full press.
float keyed(float analog, bool key) {
    return analog != 0.0f ? analog : (key ? 1.0f : 0.0f);
}

}  // namespace

float VehicleController::throttle_input() const {
    float v = std::max(set_throttle_, pedal_throttle_ ? 1.0f : 0.0f);
    if (use_keyboard) {
        const Input& in = engine().input();
        v = std::max(v, keyed(in.axis(Axis::kThrottle), in.key(Key::kW) || in.key(Key::kUp)));
    }
    return v;
}

float VehicleController::brake_input() const {
    float v = std::max(set_brake_, pedal_brake_ ? 1.0f : 0.0f);
    if (use_keyboard) {
        const Input& in = engine().input();
        v = std::max(v, keyed(in.axis(Axis::kBrake), in.key(Key::kS) || in.key(Key::kDown)));
    }
    return v;
}

float VehicleController::steer_input() const {
    float v = set_steer_ + (pedal_right_ ? 1.0f : 0.0f) - (pedal_left_ ? 1.0f : 0.0f);
    if (use_keyboard) {
        const Input& in = engine().input();
        if (const float analog = in.axis(Axis::kSteer); analog != 0.0f) {
            v += analog;
        } else {
            if (in.key(Key::kD) || in.key(Key::kRight)) {
                v += 1.0f;
            }
            if (in.key(Key::kA) || in.key(Key::kLeft)) {
                v -= 1.0f;
            }
        }
    }
    return std::clamp(v, -1.0f, 1.0f);
}

bool VehicleController::handbrake_input() const {
    return set_handbrake_ || pedal_handbrake_ ||
           (use_keyboard && engine().input().key(Key::kSpace));
}

float VehicleController::forward_speed_kmh() const {
    const Rigidbody* rb = body_.get();
    return rb != nullptr ? dot(rb->velocity(), transform().forward()) * 3.6f : 0.0f;
}

float VehicleController::wheel_radius() const {
    float sum = 0.0f;
    int count = 0;
    for (const Handle<WheelCollider>& h : wheels_) {
        if (const WheelCollider* w = h.get()) {
            sum += w->radius;
            ++count;
        }
    }
    return count > 0 ? std::max(sum / static_cast<float>(count), 0.05f) : 0.5f;
}

// Newtons at full throttle: the motor's pull up to the speed where its power binds, then power
// over speed, fading out over the last tenth below `top_kmh`.
float VehicleController::drive_force(float speed_along, float top_kmh) const {
    const float v = std::max(speed_along, 0.0f);
    const float pull = tuning_.motor_torque / wheel_radius();
    const float powered = tuning_.power * 1000.0f / std::max(v, 0.1f);
    const float top = top_kmh / 3.6f;
    return std::min(pull, powered) * clamp01((top - v) / (0.1f * top));
}

void VehicleController::update_state(float dt, float go, float stop, bool pivoting,
                                     bool handbrake) {
    const Rigidbody* rb = body_.get();
    const bool at_rest = rb->velocity().length() < kRestSpeed;
    if (holding_) {
        if ((go > 0.0f && !handbrake) || pivoting) {
            holding_ = false;
        } else if (stop > 0.0f) {
            change_wait_ += dt;
            if (change_wait_ >= kDirectionChangeDelay - 0.5f * dt) {
                direction_ = -direction_;
                holding_ = false;
                change_wait_ = 0.0f;
            }
        } else {
            change_wait_ = 0.0f;
        }
    } else if (at_rest && (go == 0.0f || handbrake) && !pivoting) {
        holding_ = true;
        anchor_ = transform().position();
        change_wait_ = 0.0f;
    }
}

// The tyres' static grip, which the wheel model lacks: a force that, over the coming step,
// cancels the slope's pull and brings the vehicle back towards where it stopped, along the
// ground. Solved for the step, so it cannot overshoot, and bounded by the grip.
void VehicleController::hold(Rigidbody& rb, float dt) {
    const Vec3 normal = transform().up();
    const auto along_ground = [&](Vec3 v) { return v - normal * dot(v, normal); };
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    if (const PhysicsWorld* world = engine().system<PhysicsWorld>()) {
        gravity = world->gravity();
    }
    const Vec3 velocity = along_ground(rb.velocity());
    const Vec3 offset = along_ground(transform().position() - anchor_);
    const Vec3 wanted = offset * (-0.5f / dt);
    Vec3 force = ((wanted - velocity) / dt - along_ground(gravity)) * tuning_.mass;
    const float limit = kHoldGrip * tuning_.mass * gravity.length();
    if (force.length() > limit) {
        force = force.normalized() * limit;
    }
    rb.add_force(force);
}

// Rolls the body towards the lean that balances the turn it is making, as a constraint on the
// roll rate rather than as a torque. The rate the step should end with is solved implicitly from
// a spring and damper towards that lean, so that no step length makes it overshoot. Whatever the
// wheels and contacts then add to the roll over the step (the weight tipping a two-wheeler off
// its contact line, the tyres' side force) was measured over the previous step as the difference
// between the rate set then and the rate the body ended with, and is taken off in advance.
void VehicleController::lean(Rigidbody& rb, float dt) {
    const Transform& t = transform();
    const Vec3 forward = t.forward();
    const Vec3 spin = rb.angular_velocity() * kDegToRad;
    const float rate = dot(spin, forward);
    Vec3 heading{forward.x, 0.0f, forward.z};
    heading = heading.length() > 1e-3f ? heading.normalized() : Vec3::forward();
    const Vec3 side = (t.right() - Vec3::up() * t.right().y).normalized();

    // The sideways acceleration of the turn the front wheel is set to make. Not the turn measured:
    // a leant two-wheeler turns by itself as it balances, so a lean taken from its own turn would
    // feed on itself.
    const float speed = dot(rb.velocity(), heading);
    const float asked =
        speed * speed * std::tan(steer_angle_ * kDegToRad) / std::max(wheelbase_, 0.5f);
    turning_ += (asked - turning_) * dt / (kLeanLag + dt);
    const float max_tilt = std::tan(kMaxLean * kDegToRad);
    const float tilt = std::clamp(turning_ / 9.81f, -max_tilt, max_tilt);
    const Vec3 wanted_up = (Vec3::up() + side * tilt).normalized();
    const Vec3 up = (t.up() - forward * dot(t.up(), forward)).normalized();
    const float error = std::atan2(dot(cross(up, wanted_up), forward), dot(up, wanted_up));

    // Bounded so that a knock (a kerb, a landing) is not repeated in full the step after.
    const float most = kMaxLeanDisturbance * dt;
    const float disturbance = lean_primed_ ? std::clamp(rate - lean_rate_set_, -most, most) : 0.0f;
    lean_primed_ = true;

    const float omega = kLeanFrequency * tuning_.upright_assist;
    const float k = omega * omega;
    const float c = 2.0f * kLeanDamping * omega;
    float next = (rate + dt * k * error) / (1.0f + dt * c + dt * dt * k) - disturbance;

    // The largest lean is a hard stop: the rate the body is expected to end the step with (the
    // rate set plus what the wheels add) may not carry it past the stop, and a knock that has
    // carried it past is taken back within the step. What the wheels add grows as the lean
    // steepens, so half as much again as over the last step is allowed for. Without the stop, the
    // spring lets a reversal of the steering swing the roll well beyond it.
    const Vec3 vertical = (Vec3::up() - forward * forward.y).normalized();
    const float now = std::atan2(dot(cross(vertical, up), forward), dot(vertical, up));
    const float stop = kMaxLean * kDegToRad;
    const float added = std::clamp(1.5f * disturbance, -most, most);
    const float expected = std::clamp(next + added, (-stop - now) / dt, (stop - now) / dt);
    next = expected - added;
    lean_rate_set_ = next;
    rb.set_angular_velocity((spin + forward * (next - rate)) * kRadToDeg);
}

void VehicleController::apply_wheels(float drive, float braking, bool handbrake, float steer) {
    const float dt = engine().time().delta();
    const float speed = std::abs(forward_speed_kmh());
    const float speed_share = clamp01(speed / std::max(tuning_.top_speed, 1.0f));
    float lock = tuning_.max_steer_angle * (1.0f - 0.6f * speed_share);
    if (tuning_.upright_assist > 0.0f) {
        const float v = speed / 3.6f;
        lock = std::min(
            lock, std::atan(kLeanSideways * std::max(wheelbase_, 0.5f) / std::max(v * v, 1e-3f)) *
                      kRadToDeg);
    }
    const float target = steer * lock;
    const float max_turn = steer_speed * dt;
    steer_angle_ += std::clamp(target - steer_angle_, -max_turn, max_turn);

    std::size_t driven = 0;
    std::size_t rear = 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const bool front = front_[i];
        rear += front ? 0 : 1;
        driven += (tuning_.drive == VehicleDrive::kAll ||
                   (tuning_.drive == VehicleDrive::kFront) == front)
                      ? 1
                      : 0;
    }
    if (driven == 0) {
        driven = wheels_.size();
    }
    const float radius = wheel_radius();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        if (w == nullptr) {
            continue;
        }
        const bool front = front_[i];
        const bool is_driven = tuning_.drive == VehicleDrive::kAll ||
                               (tuning_.drive == VehicleDrive::kFront) == front ||
                               driven == wheels_.size();
        w->motor_torque = is_driven ? drive * radius / static_cast<float>(driven) : 0.0f;
        float brake_torque_now = braking / static_cast<float>(wheels_.size());
        if (handbrake && (!front || rear == 0)) {
            brake_torque_now +=
                tuning_.handbrake_torque / static_cast<float>(std::max<std::size_t>(rear, 1));
        }
        w->brake_torque = brake_torque_now;
        w->steer_angle = front ? steer_angle_ : 0.0f;
    }
}

// Every wheel is turned to roll round the point the vehicle turns about, and driven in the
// direction and in proportion to the distance that rolling asks for. At rest that point is the
// centre: the vehicle turns on the spot.
void VehicleController::apply_skid_steer(Rigidbody& rb, float drive, float braking, float steer,
                                         float speed) {
    const Transform& t = transform();
    const float yaw_rate = std::abs(dot(rb.angular_velocity(), t.up()));  // degrees per second
    float rate = 0.0f;  // the turn rate asked for, radians per second, + right
    float force = drive;
    if (steer != 0.0f) {
        rate = steer *
               std::min(kPivotRate * kDegToRad, kSkidSideways / std::max(std::abs(speed), 0.1f));
        const float pivot = tuning_.motor_torque / wheel_radius() * std::abs(steer) *
                            clamp01(1.0f - yaw_rate / kPivotRate);
        force = std::abs(drive) > pivot ? drive : (drive < 0.0f ? -pivot : pivot);
    }
    const float reference = std::abs(drive) > 0.0f || steer == 0.0f ? speed : 0.0f;
    std::vector<float> lever(wheels_.size(), 1.0f);
    std::vector<float> angle(wheels_.size(), 0.0f);
    float lever_sum = 0.0f;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const WheelCollider* w = wheels_[i].get();
        if (w == nullptr) {
            continue;
        }
        const Vec3 local = t.inverse_transform_point(w->transform().position());
        if (steer != 0.0f) {
            // The wheel's velocity when the body moves at `reference` and turns at `rate`.
            const float along = reference - rate * local.x;
            const float side = rate * local.z;
            angle[i] = std::abs(along) < 1e-4f ? (side >= 0.0f ? 90.0f : -90.0f)
                                               : std::atan(side / along) * kRadToDeg;
            lever[i] = std::sqrt(along * along + side * side) * (along < 0.0f ? -1.0f : 1.0f);
        }
        lever_sum += std::abs(lever[i]);
    }
    if (force < 0.0f && steer != 0.0f && reference == 0.0f) {
        force = -force;
    }
    const float radius = wheel_radius();
    const float share = 1.0f / std::max(lever_sum, 1e-3f);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        if (w == nullptr) {
            continue;
        }
        w->motor_torque = force * radius * lever[i] * share;
        w->brake_torque = braking / static_cast<float>(wheels_.size());
        w->steer_angle = angle[i];
    }
}

void VehicleController::on_physics_step() {
    Rigidbody* rb = body_.get();
    if (rb == nullptr || rb->is_kinematic) {
        return;
    }
    if (wheels_.empty()) {
        find_wheels();
        if (wheels_.empty()) {
            return;
        }
    }
    const float dt = engine().time().delta();
    const float speed = dot(rb->velocity(), transform().forward());  // m/s
    const float throttle = throttle_input();
    const float brake = brake_input();
    const float steer = steer_input();
    const bool handbrake = handbrake_input();
    const bool pivoting = tuning_.skid_steer && steer != 0.0f;
    const auto go = [&] { return direction_ > 0 ? throttle : brake; };
    const auto stop = [&] { return direction_ > 0 ? brake : throttle; };

    update_state(dt, go(), stop(), pivoting, handbrake);

    const float radius = wheel_radius();
    float drive = 0.0f;    // newtons along forward
    float braking = 0.0f;  // newton-metres, all wheels together
    if (holding_) {
        braking = std::max(tuning_.brake_torque, tuning_.handbrake_torque);
        hold(*rb, dt);
    } else {
        const float top = direction_ > 0 ? tuning_.top_speed : tuning_.reverse_speed;
        drive = static_cast<float>(direction_) * go() *
                drive_force(speed * static_cast<float>(direction_), top);
        braking = stop() * tuning_.brake_torque;
        if (go() == 0.0f && stop() == 0.0f && !pivoting) {
            braking = kCoastDeceleration * tuning_.mass * radius;
        }
    }
    if (tuning_.skid_steer) {
        apply_skid_steer(*rb, holding_ ? 0.0f : drive, braking, steer, speed);
    } else {
        apply_wheels(drive, braking, handbrake && !holding_, steer);
    }
    if (tuning_.upright_assist > 0.0f) {
        lean(*rb, dt);
    }
}

void VehicleController::reset() {
    Transform& t = transform();
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    if (heading.length() < 1e-3f) {
        // Standing on its nose or its tail: its roof points the way it faced.
        heading = t.up() * (t.forward().y < 0.0f ? 1.0f : -1.0f);
        heading.y = 0.0f;
    }
    const float yaw = heading.length() < 1e-3f ? t.euler_angles().y
                                               : std::atan2(heading.x, heading.z) * kRadToDeg;
    const Quat upright = Quat::euler(0.0f, yaw, 0.0f);

    // Clearance from the origin down to the bottom of the lowest wheel, half compressed.
    float clearance = 0.5f;
    bool any_wheel = false;
    for (const Handle<WheelCollider>& h : wheels_) {
        if (const WheelCollider* w = h.get()) {
            const Vec3 local = t.inverse_transform_point(w->transform().position()) + w->center;
            const float bottom = local.y - 0.5f * w->suspension_distance - w->radius;
            clearance = any_wheel ? std::max(clearance, -bottom) : -bottom;
            any_wheel = true;
        }
    }
    Vec3 position = t.position();
    if (PhysicsWorld* world = engine().system<PhysicsWorld>()) {
        const std::uint32_t mask = 0xffffffffu;
        if (auto hit = world->raycast(position + Vec3::up() * 20.0f, -Vec3::up(), 60.0f, mask,
                                      body_.get())) {
            position.y = hit->point.y + clearance + 0.05f;
        } else {
            position.y += 1.0f;
        }
    }
    t.set_position(position);
    t.set_rotation(upright);
    steer_angle_ = 0.0f;
    holding_ = false;
    change_wait_ = 0.0f;
    lean_primed_ = false;
    turning_ = 0.0f;
    engine().notify_teleport(object());
}

}  // namespace platform
