/*
 * Physics steps measure and frames display: on_physics_step turns the vehicle's displacement into
 * speed_, and on_frame writes it out. vehicle_ and last_position_ belong together and are updated
 * together.
 */
#include "game/vehicles/Speedometer.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/physics/rigidbody.h"

namespace {

const auto registration = platform::register_component<Speedometer>("Speedometer")
                              .field("speedText", &Speedometer::speedText);

constexpr float kKmhPerMetreASecond = 3.6f;

}  // namespace

long Speedometer::whole_kmh(float metres_per_second) {
    return std::lround(std::abs(metres_per_second) * kKmhPerMetreASecond);
}

std::string Speedometer::reading(float metres_per_second) {
    return std::to_string(whole_kmh(metres_per_second)) + " km/h";
}

void Speedometer::on_physics_step() {
    platform::SceneObject* vehicle = driven_vehicle();
    if (vehicle == nullptr) {
        vehicle_ = nullptr;
        speed_ = 0.0f;
        return;
    }
    const platform::Vec3 position = vehicle->transform().position();
    // The first step with a new vehicle reads 0, since the gap between two vehicles is not a
    // speed. Moving 0.5 in a step of 0.02 s gives 25, shown as 90 km/h.
    speed_ = vehicle_.get() == vehicle
                 ? (position - last_position_).length() / engine().time().physics_step()
                 : 0.0f;
    vehicle_ = vehicle;
    last_position_ = position;
}

void Speedometer::on_frame() {
    if (!vehicle_) {
        speed_ = 0.0f;
    }
    // The text changes only when the whole km/h do: no new string every frame.
    const long kmh = whole_kmh(speed_);
    // The initial -1 matches no reading, so even a first 0 is written.
    if (speedText && kmh != shown_kmh_) {
        shown_kmh_ = kmh;
        speedText->set_text(reading(speed_));
    }
}

platform::SceneObject* Speedometer::driven_vehicle() {
    if (!camera_ || !camera_->active_in_hierarchy()) {
        camera_ = engine().find_with_tag("MainCamera");
    }
    // The nearest ancestor that matches wins, and on one object the rig is tested before the body.
    for (platform::SceneObject* o = camera_.get(); o != nullptr; o = o->parent()) {
        if (const auto* rig = o->get_component<platform::VehicleCamera>()) {
            return rig->target.get();
        }
        if (o->get_component<platform::Rigidbody>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}
