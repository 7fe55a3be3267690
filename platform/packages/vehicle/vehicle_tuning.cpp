/*
 * Keeps one constant table of vehicle presets and answers lookups by name. Each row ties the
 * driving values to the body they were worked out for, and the two lookups scan the same rows, so
 * a name known to one is known to the other. Both hand out copies, which a caller can change
 * without altering the table. The list of names is built from the same rows on its first request,
 * so a new row shows up in all three functions without further edits.
 */
#include "platform/packages/vehicle/vehicle_tuning.h"

namespace platform {

namespace {

// The two halves of a row depend on each other: pull is torque over wheel radius. For the truck
// 17000 / 0.55 gives about 30900 N, which on 9000 kg is 3.4 m/s², or 0.35 g. A change of mass or
// wheel radius therefore shifts acceleration and braking unless the torques change with it.
struct Preset {
    // Lookup key, matched exactly and with case. The first matching row wins, so a repeated name
    // would hide the later row.
    const char* name;
    // Fields a row leaves out keep the defaults of the struct; only the tank sets skid_steer and
    // only the bike sets upright_assist.
    VehicleTuning tuning;
    // Boxes are placed by their centre, so a top face is centre height plus half the size: the
    // truck's frame reaches 1.05 + 0.9 / 2 = 1.5 m. Moving a floor means changing both numbers
    // together. The vectors in here also mean the table is filled during static initialisation, so
    // static initialisers elsewhere must not rely on it.
    VehicleGeometry geometry;
};

// Pull at low speed about 0.3 g for the loaded trucks, 0.6 g for the jeep and the bike and 0.7 g
// for the tank (it climbs 30°), and 8, 20, 40 and 7 watts a kilogram above it; brakes about
// 0.5 g for the trucks, 0.6 g for the tank and the bike, 0.8 g for the jeep.
const Preset kPresets[] = {
    {"truck",
     {.mass = 9000.0f,
      .motor_torque = 17000.0f,
      .power = 72.0f,
      .brake_torque = 26700.0f,
      .handbrake_torque = 20000.0f,
      .max_steer_angle = 32.0f,
      .top_speed = 88.0f,
      .reverse_speed = 15.0f,
      .drive = VehicleDrive::kRear},
     {.axles = {2.6f, -1.6f},
      .track = 2.0f,
      .wheel_radius = 0.55f,
      .mount_height = 0.77f,
      .suspension_distance = 0.35f,
      .spring_frequency = 1.4f,
      .damping_ratio = 0.35f,
      .friction = 1.1f,
      .roll_influence = 0.35f,
      .center_of_mass = {0.0f, 1.1f, 0.3f},
      // The frame (its top is the bed floor at 1.5 m), the cab, the bed's sides and tailgate.
      .chassis = {{{2.5f, 0.9f, 7.5f}, {0.0f, 1.05f, 0.3f}},
                  {{2.4f, 1.5f, 2.0f}, {0.0f, 2.25f, 3.0f}},
                  {{0.1f, 0.45f, 5.0f}, {-1.2f, 1.72f, -1.0f}},
                  {{0.1f, 0.45f, 5.0f}, {1.2f, 1.72f, -1.0f}},
                  {{2.5f, 0.45f, 0.1f}, {0.0f, 1.72f, -3.45f}}}}},
    {"jeep",
     {.mass = 1800.0f,
      .motor_torque = 4240.0f,
      .power = 37.0f,
      .brake_torque = 5650.0f,
      .handbrake_torque = 3500.0f,
      .max_steer_angle = 35.0f,
      .top_speed = 110.0f,
      .reverse_speed = 20.0f,
      .drive = VehicleDrive::kAll},
     {.axles = {1.3f, -1.3f},
      .track = 1.6f,
      .wheel_radius = 0.4f,
      .mount_height = 0.62f,
      .suspension_distance = 0.3f,
      .spring_frequency = 1.8f,
      .damping_ratio = 0.4f,
      .friction = 1.2f,
      .roll_influence = 0.3f,
      .center_of_mass = {0.0f, 0.7f, 0.0f},
      // The tub, and the seats above it.
      .chassis = {{{1.8f, 0.8f, 4.2f}, {0.0f, 0.95f, 0.0f}},
                  {{1.7f, 0.6f, 1.6f}, {0.0f, 1.6f, -0.7f}}}}},
    {"tank",
     {.mass = 30000.0f,
      .motor_torque = 92700.0f,
      .power = 210.0f,
      .brake_torque = 79500.0f,
      .handbrake_torque = 60000.0f,
      .max_steer_angle = 0.0f,
      .top_speed = 50.0f,
      .reverse_speed = 15.0f,
      .drive = VehicleDrive::kAll,
      .skid_steer = true},
     {.axles = {2.0f, 1.0f, 0.0f, -1.0f, -2.0f},
      .track = 2.8f,
      .wheel_radius = 0.45f,
      .mount_height = 0.64f,
      .suspension_distance = 0.25f,
      .spring_frequency = 2.0f,
      .damping_ratio = 0.5f,
      .friction = 1.2f,
      .roll_influence = 0.3f,
      .center_of_mass = {0.0f, 0.9f, 0.0f},
      .chassis = {{{3.4f, 1.6f, 4.6f}, {0.0f, 1.4f, 0.0f}}}}},
    {"trailer_truck",
     {.mass = 12000.0f,
      .motor_torque = 20700.0f,
      .power = 95.0f,
      .brake_torque = 32400.0f,
      .handbrake_torque = 26000.0f,
      .max_steer_angle = 30.0f,
      .top_speed = 85.0f,
      .reverse_speed = 12.0f,
      .drive = VehicleDrive::kRear},
     {.axles = {3.2f, -1.8f, -3.1f},
      .track = 2.1f,
      .wheel_radius = 0.55f,
      .mount_height = 0.77f,
      .suspension_distance = 0.35f,
      .spring_frequency = 1.4f,
      .damping_ratio = 0.35f,
      .friction = 1.1f,
      .roll_influence = 0.35f,
      .center_of_mass = {0.0f, 1.2f, 0.0f},
      // The chassis, its top the trailer's deck at 1.6 m, and the cab.
      .chassis = {{{2.5f, 1.0f, 10.0f}, {0.0f, 1.1f, 0.0f}},
                  {{2.4f, 1.5f, 2.0f}, {0.0f, 2.35f, 3.9f}}}}},
    {"tank_transport",
     {.mass = 16000.0f,
      .motor_torque = 25900.0f,
      .power = 125.0f,
      .brake_torque = 43200.0f,
      .handbrake_torque = 34000.0f,
      .max_steer_angle = 30.0f,
      .top_speed = 82.0f,
      .reverse_speed = 12.0f,
      .drive = VehicleDrive::kRear},
     {.axles = {3.4f, -1.6f, -2.9f, -4.2f},
      .track = 2.2f,
      .wheel_radius = 0.55f,
      .mount_height = 0.77f,
      .suspension_distance = 0.35f,
      .spring_frequency = 1.4f,
      .damping_ratio = 0.35f,
      .friction = 1.1f,
      .roll_influence = 0.35f,
      .center_of_mass = {0.0f, 1.2f, -0.4f},
      // The chassis, its top the low bed at 1.35 m, and the cab.
      .chassis = {{{2.6f, 0.8f, 11.0f}, {0.0f, 0.95f, -0.4f}},
                  {{2.4f, 1.5f, 2.0f}, {0.0f, 2.1f, 4.1f}}}}},
    {"bike",
     {.mass = 220.0f,
      .motor_torque = 392.0f,
      .power = 8.8f,
      .brake_torque = 427.0f,
      .handbrake_torque = 250.0f,
      .max_steer_angle = 30.0f,
      .top_speed = 100.0f,
      .reverse_speed = 8.0f,
      .drive = VehicleDrive::kRear,
      .upright_assist = 1.0f},
     {.axles = {0.72f, -0.72f},
      .track = 0.0f,
      .wheel_radius = 0.33f,
      .mount_height = 0.52f,
      .suspension_distance = 0.25f,
      .spring_frequency = 2.0f,
      .damping_ratio = 0.5f,
      .friction = 1.3f,
      .roll_influence = 0.2f,
      .center_of_mass = {0.0f, 0.65f, 0.0f},
      .chassis = {{{0.4f, 0.9f, 1.9f}, {0.0f, 0.85f, 0.0f}}}}},
};

}  // namespace

std::optional<VehicleTuning> vehicle_preset(std::string_view name) {
    for (const Preset& p : kPresets) {
        // Compares characters, not pointers, so the caller's view needs no terminating null.
        if (name == p.name) {
            return p.tuning;
        }
    }
    return std::nullopt;
}

// Use the name given to vehicle_preset(), or the torques will act on wheels of another size. The
// copy includes the axle and chassis vectors, so it allocates on each successful call.
std::optional<VehicleGeometry> vehicle_geometry(std::string_view name) {
    for (const Preset& p : kPresets) {
        if (name == p.name) {
            return p.geometry;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& vehicle_preset_names() {
    // Built once, on the first call, and safe if several threads make that call together. The
    // returned reference stays valid while the program runs, and the names stand in table order,
    // from "truck" to "bike".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Preset& p : kPresets) {
            out.emplace_back(p.name);
        }
        return out;
    }();
    return names;
}

}  // namespace platform
