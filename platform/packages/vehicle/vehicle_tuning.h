#pragma once

// How a vehicle drives: the values a VehicleController starts from, by preset.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class VehicleDrive { kFront, kRear, kAll };

struct VehicleTuning {
    float mass = 1500.0f;           // kilograms
    float motor_torque = 3000.0f;   // newton-metres at full throttle, shared by the driven wheels
    float brake_torque = 10000.0f;  // newton-metres at full brake, shared by all wheels
    float handbrake_torque = 6000.0f;  // newton-metres, shared by the rear wheels
    float max_steer_angle = 30.0f;     // degrees at the front wheels, at low speed
    float top_speed = 100.0f;          // km/h, where the motor gives out
    float reverse_speed = 20.0f;       // km/h
    VehicleDrive drive = VehicleDrive::kRear;
    // 0..1: a righting torque that keeps a two-wheeler upright.
    float upright_assist = 0.0f;
};

// "truck", "jeep", "tank", "trailer_truck", "tank_transport" or "bike"; nullopt for any other.
std::optional<VehicleTuning> vehicle_preset(std::string_view name);
const std::vector<std::string>& vehicle_preset_names();

}  // namespace platform
