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

// Rolling resistance and engine braking with no pedal pressed, as a share of the brake.
constexpr float kCoastBrake = 0.015f;
// Below this forward speed (m/s) the brake pedal reverses and the throttle stops reversing.
constexpr float kReverseThreshold = 1.0f;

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
    if (!body_) {
        engine().log().write("VehicleController on " + object().path() +
                             ": needs a Rigidbody on the same object");
    }
    find_wheels();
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

float VehicleController::throttle_input() const {
    float v = std::max(set_throttle_, pedal_throttle_ ? 1.0f : 0.0f);
    if (use_keyboard && (engine().input().key(Key::kW) || engine().input().key(Key::kUp))) {
        v = 1.0f;
    }
    return v;
}

float VehicleController::brake_input() const {
    float v = std::max(set_brake_, pedal_brake_ ? 1.0f : 0.0f);
    if (use_keyboard && (engine().input().key(Key::kS) || engine().input().key(Key::kDown))) {
        v = 1.0f;
    }
    return v;
}

float VehicleController::steer_input() const {
    float v = set_steer_ + (pedal_right_ ? 1.0f : 0.0f) - (pedal_left_ ? 1.0f : 0.0f);
    if (use_keyboard) {
        const Input& in = engine().input();
        if (in.key(Key::kD) || in.key(Key::kRight)) {
            v += 1.0f;
        }
        if (in.key(Key::kA) || in.key(Key::kLeft)) {
            v -= 1.0f;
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
    const bool handbrake = handbrake_input();

    // Forward drive, reverse, or braking, from the pedals and the direction of travel.
    float drive = 0.0f;
    float braking = 0.0f;
    if (throttle > 0.0f) {
        if (speed < -kReverseThreshold) {
            braking = throttle;
        } else {
            const float top = tuning_.top_speed / 3.6f;
            drive = throttle * clamp01((top - speed) / (0.1f * top));
        }
    }
    if (brake > 0.0f) {
        if (speed < kReverseThreshold && throttle == 0.0f) {
            const float top = tuning_.reverse_speed / 3.6f;
            drive = -brake * clamp01((top + speed) / (0.1f * top));
        } else {
            braking = std::max(braking, brake);
        }
    }
    if (drive == 0.0f && braking == 0.0f) {
        braking = kCoastBrake;
    }

    const float speed_share = clamp01(std::abs(speed) * 3.6f / std::max(tuning_.top_speed, 1.0f));
    const float target = steer_input() * tuning_.max_steer_angle * (1.0f - 0.6f * speed_share);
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
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        if (w == nullptr) {
            continue;
        }
        const bool front = front_[i];
        const bool is_driven = tuning_.drive == VehicleDrive::kAll ||
                               (tuning_.drive == VehicleDrive::kFront) == front ||
                               driven == wheels_.size();
        w->motor_torque =
            is_driven ? drive * tuning_.motor_torque / static_cast<float>(driven) : 0.0f;
        float brake_torque_now =
            braking * tuning_.brake_torque / static_cast<float>(wheels_.size());
        if (handbrake && (!front || rear == 0)) {
            brake_torque_now +=
                tuning_.handbrake_torque / static_cast<float>(std::max<std::size_t>(rear, 1));
        }
        w->brake_torque = brake_torque_now;
        w->steer_angle = front ? steer_angle_ : 0.0f;
    }

    if (tuning_.upright_assist > 0.0f) {
        // Rights a two-wheeler about its forward axis like a stiff, damped spring.
        const Vec3 forward = transform().forward();
        const float lean = dot(transform().right(), Vec3::up());
        const float roll_rate = dot(rb->angular_velocity(), forward) * kDegToRad;
        const float k = tuning_.upright_assist * tuning_.mass * 9.81f * 10.0f;
        const float c = tuning_.upright_assist * tuning_.mass * 4.0f;
        rb->add_torque(forward * (-k * lean - c * roll_rate));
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
    engine().notify_teleport(object());
}

}  // namespace platform
