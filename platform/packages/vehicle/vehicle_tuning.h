#pragma once

// How a vehicle drives: the values a VehicleController starts from, by preset.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class VehicleDrive { kFront, kRear, kAll };

struct VehicleTuning {
    float mass = 1500.0f;  // kilograms
    // Newton-metres at full throttle, shared by the driven wheels: the pull at low speed.
    float motor_torque = 3000.0f;
    // Kilowatts at the wheels: above the speed where it binds, the pull falls as 1 / speed.
    float power = 30.0f;
    float brake_torque = 10000.0f;     // newton-metres at full brake, shared by all wheels
    float handbrake_torque = 6000.0f;  // newton-metres, shared by the rear wheels
    float max_steer_angle = 30.0f;     // degrees at the front wheels, at low speed
    float top_speed = 100.0f;          // km/h, where the motor gives out
    float reverse_speed = 20.0f;       // km/h
    VehicleDrive drive = VehicleDrive::kRear;
    // 0..1: holds a two-wheeler at the lean its turn asks for (upright when going straight).
    float upright_assist = 0.0f;
    // Turns by driving its left and right wheels at different speeds, on the spot at rest; its
    // wheels do not steer.
    bool skid_steer = false;
};

// One box of a chassis, centred at `center`.
struct ChassisBox {
    Vec3 size;
    Vec3 center;
};

// How a preset is built (vehicle_build.h): its chassis, axles and suspension. Metres in the
// vehicle's own axes, from its origin on the ground under the chassis; +z forward.
struct VehicleGeometry {
    std::vector<float> axles;  // z of each axle, front first
    float track = 2.0f;        // between the left and right wheels; 0: one wheel per axle
    float wheel_radius = 0.45f;
    float mount_height = 0.55f;  // of the wheels' positions
    float suspension_distance = 0.3f;
    float spring_frequency = 1.8f;  // Hz, with the mass shared evenly by the wheels
    float damping_ratio = 0.4f;     // of critical
    float friction = 1.5f;
    float roll_influence = 0.1f;
    Vec3 center_of_mass{0.0f, 0.3f, 0.0f};
    // The body's colliders, in the order they are added; together they give its inertia.
    std::vector<ChassisBox> chassis{{{2.2f, 1.2f, 5.0f}, {0.0f, 1.0f, 0.0f}}};
};

// "truck", "jeep", "tank", "trailer_truck", "tank_transport" or "bike"; nullopt for any other.
std::optional<VehicleTuning> vehicle_preset(std::string_view name);
std::optional<VehicleGeometry> vehicle_geometry(std::string_view name);
const std::vector<std::string>& vehicle_preset_names();

}  // namespace platform
