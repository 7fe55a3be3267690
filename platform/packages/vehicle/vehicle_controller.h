#pragma once

// Drives a raycast vehicle: the Rigidbody on its object and the WheelColliders on it and below.
// Enabling it turns the body's interpolation on, so the vehicle is drawn moving evenly.
//
// Inputs: throttle and brake 0..1, steer -1 (left) .. 1 (right), handbrake. They come from the
// keyboard (W or Up, S or Down, A or Left, D or Right, Space) while `use_keyboard` is set, or,
// while a device has set them, from the input's analog axes in place of those keys; and from
// the setters and the pedal operations (bound to on-screen buttons' pointer down and up);
// the strongest source wins.
//
// The vehicle is set to go forward or in reverse. The pedal for that way drives; the other one
// brakes. A vehicle that has come to rest with no pedal for its way pressed stands still: it is
// held where it stands (on a slope too) until that pedal is pressed. Held at rest, the other
// pedal pressed for kDirectionChangeDelay changes the way it is set to go.
//
// The tuning comes from `preset` (vehicle_tuning.h); each tuning field left at 0 takes the
// preset's value. The controller sets the body's mass when it is created. The front axle steers
// (the wheels furthest forward), or, for a skid-steered preset, the two sides drive at different
// speeds; the driven wheels follow the preset's drive. Works in the physics step; the frame hook
// plays no part.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/packages/vehicle/vehicle_tuning.h"

namespace platform {

class Rigidbody;
class WheelCollider;

class VehicleController : public Component {
public:
    std::string preset = "truck";
    float mass = 0.0f;
    float motor_torque = 0.0f;
    float brake_torque = 0.0f;
    float handbrake_torque = 0.0f;
    float max_steer_angle = 0.0f;
    float top_speed = 0.0f;
    // Degrees per second at which the front wheels turn towards the steering input.
    float steer_speed = 120.0f;
    bool use_keyboard = true;

    const VehicleTuning& tuning() const { return tuning_; }
    void set_tuning(const VehicleTuning& tuning);

    void set_throttle(float amount);
    void set_brake(float amount);
    void set_steer(float amount);
    void set_handbrake(bool held);

    void throttle_pressed() { pedal_throttle_ = true; }
    void throttle_released() { pedal_throttle_ = false; }
    void brake_pressed() { pedal_brake_ = true; }
    void brake_released() { pedal_brake_ = false; }
    void steer_left_pressed() { pedal_left_ = true; }
    void steer_left_released() { pedal_left_ = false; }
    void steer_right_pressed() { pedal_right_ = true; }
    void steer_right_released() { pedal_right_ = false; }
    void handbrake_pressed() { pedal_handbrake_ = true; }
    void handbrake_released() { pedal_handbrake_ = false; }
    // Lets go of every input given by the setters and the pedal operations.
    void release_all();

    // Stands the vehicle on its wheels where it is, facing where it faced, at rest.
    void reset();

    // Signed, along the vehicle's forward axis.
    float forward_speed_kmh() const;
    // Standing still, held where it stands.
    bool is_holding() const { return holding_; }
    // +1 set to go forward, -1 set to reverse.
    int direction() const { return direction_; }

    // Seconds the other pedal is held at rest before the vehicle is set to go the other way.
    static constexpr float kDirectionChangeDelay = 0.3f;

    void on_create() override;
    void on_enable() override;
    void on_physics_step() override;

private:
    void find_wheels();
    float throttle_input() const;
    float brake_input() const;
    float steer_input() const;
    bool handbrake_input() const;
    float drive_force(float speed_along, float top_kmh) const;
    float wheel_radius() const;
    void update_state(float dt, float go, float stop, bool pivoting, bool handbrake);
    void hold(Rigidbody& rb, float dt);
    void lean(Rigidbody& rb, float dt);
    void apply_wheels(float drive, float braking, bool handbrake, float steer);
    void apply_skid_steer(Rigidbody& rb, float drive, float braking, float steer, float speed);

    VehicleTuning tuning_;
    Handle<Rigidbody> body_;
    std::vector<Handle<WheelCollider>> wheels_;
    std::vector<bool> front_;
    std::size_t front_count_ = 0;
    float steer_angle_ = 0.0f;
    float wheelbase_ = 0.0f;  // metres from the rearmost to the foremost wheel
    int direction_ = 1;
    bool holding_ = false;
    float change_wait_ = 0.0f;  // seconds the other pedal has been held at rest
    Vec3 anchor_;               // where a holding vehicle is held
    // The lean: the roll rate (radians per second) set at the last step, and the smoothed
    // sideways acceleration of the turn (m/s^2, + right).
    bool lean_primed_ = false;
    float lean_rate_set_ = 0.0f;
    float turning_ = 0.0f;

    float set_throttle_ = 0.0f;
    float set_brake_ = 0.0f;
    float set_steer_ = 0.0f;
    bool set_handbrake_ = false;
    bool pedal_throttle_ = false;
    bool pedal_brake_ = false;
    bool pedal_left_ = false;
    bool pedal_right_ = false;
    bool pedal_handbrake_ = false;
};

}  // namespace platform
