#include "platform/packages/vehicle/vehicle_tuning.h"

namespace platform {

namespace {

struct Preset {
    const char* name;
    VehicleTuning tuning;
    VehicleGeometry geometry;
};

const VehicleGeometry kCar{{1.7f, -1.7f}};
const VehicleGeometry kTwoWheeler{{0.7f, -0.7f}, 0.0f, 0.33f, 0.45f, 0.3f, 1.8f, 0.4f, 1.5f, 0.1f,
                                  {0.0f, 0.3f, 0.0f}, {0.4f, 0.8f, 1.8f}, {0.0f, 0.8f, 0.0f}};

// Torques assume wheels of about half a metre; accelerations from rest come out at 2.5 to
// 5.5 m/s^2, heavier vehicles slower.
const Preset kPresets[] = {
    {"truck",
     {6000.0f, 9000.0f, 36000.0f, 24000.0f, 32.0f, 75.0f, 18.0f, VehicleDrive::kRear, 0.0f}, kCar},
    {"jeep", {1800.0f, 3600.0f, 12000.0f, 8000.0f, 35.0f, 110.0f, 25.0f, VehicleDrive::kAll, 0.0f}, kCar},
    {"tank",
     {20000.0f, 30000.0f, 110000.0f, 60000.0f, 25.0f, 45.0f, 12.0f, VehicleDrive::kAll, 0.0f}, kCar},
    {"trailer_truck",
     {9000.0f, 12600.0f, 50000.0f, 32000.0f, 30.0f, 65.0f, 15.0f, VehicleDrive::kRear, 0.0f}, kCar},
    {"tank_transport",
     {12000.0f, 15600.0f, 65000.0f, 42000.0f, 28.0f, 60.0f, 12.0f, VehicleDrive::kRear, 0.0f}, kCar},
    {"bike", {250.0f, 450.0f, 2000.0f, 1200.0f, 30.0f, 100.0f, 10.0f, VehicleDrive::kRear, 1.0f}, kTwoWheeler},
};

}  // namespace

std::optional<VehicleTuning> vehicle_preset(std::string_view name) {
    for (const Preset& p : kPresets) {
        if (name == p.name) {
            return p.tuning;
        }
    }
    return std::nullopt;
}

std::optional<VehicleGeometry> vehicle_geometry(std::string_view name) {
    for (const Preset& p : kPresets) {
        if (name == p.name) {
            return p.geometry;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& vehicle_preset_names() {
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
