/*
 * Assembles the object tree of a vehicle from the geometry and tuning of a preset. The root
 * carries the body, the chassis boxes and the controller, and each wheel is a child object. One
 * spring and damper pair, derived from the tuned mass, serves every wheel. Activation comes last
 * because the controller looks up its body and wheels when it is enabled.
 */
#include "platform/packages/vehicle/vehicle_build.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/packages/vehicle/vehicle_tuning.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

SceneObject& build_vehicle(Engine& engine, const std::string& preset, Vec3 position, float yaw,
                           SceneObject* parent) {
    const std::optional<VehicleGeometry> found = vehicle_geometry(preset);
    const VehicleGeometry g = found ? *found : *vehicle_geometry("truck");
    // Keyed on the geometry lookup, so shape and tuning come from the same preset. A name that has
    // geometry must also have tuning, or value() throws.
    const VehicleTuning tuning = vehicle_preset(found ? preset : "truck").value();

    SceneObject& root = engine.create_object("Vehicle", parent);
    root.set_tag("Player");
    root.set_active(false);
    root.transform().set_position(position);
    root.transform().set_rotation(Quat::euler(0.0f, yaw, 0.0f));
    root.add_component<Rigidbody>().center_of_mass = g.center_of_mass;
    for (const ChassisBox& box : g.chassis) {
        auto& collider = root.add_component<BoxCollider>();
        collider.size = box.size;
        collider.center = box.center;
    }

    // A track of zero or less puts a single wheel on the centre line of each axle.
    const std::size_t sides = g.track > 0.0f ? 2 : 1;
    const float wheel_count = static_cast<float>(g.axles.size() * sides);
    // Each wheel carries an equal share of the mass.
    const float sprung = tuning.mass / std::max(wheel_count, 1.0f);
    // The spring rate follows from the wanted bounce frequency, k = m * (2 * pi * f)^2: 300 kg on
    // a wheel at 1.5 Hz needs about 26,600 N/m. A damping ratio of 0.5 then gives a damper of
    // about 2,830.
    const float omega = 2.0f * std::numbers::pi_v<float> * g.spring_frequency;
    const float spring = sprung * omega * omega;
    const float damper = 2.0f * g.damping_ratio * std::sqrt(spring * sprung);
    int index = 0;
    for (const float z : g.axles) {
        for (std::size_t side = 0; side < sides; ++side) {
            const float x = sides == 1 ? 0.0f : (side == 0 ? -0.5f : 0.5f) * g.track;
            SceneObject& w = engine.create_object("Wheel" + std::to_string(index++), &root);
            w.transform().set_local_position({x, g.mount_height, z});
            auto& wheel = w.add_component<WheelCollider>();
            wheel.radius = g.wheel_radius;
            wheel.suspension_distance = g.suspension_distance;
            wheel.spring = spring;
            wheel.damper = damper;
            wheel.friction = g.friction;
            wheel.roll_influence = g.roll_influence;
        }
    }
    // Gets the requested name, not the truck fallback, since the controller does its own lookup
    // and logs a name it does not know.
    root.add_component<VehicleController>().preset = preset;
    root.set_active(true);
    return root;
}

}  // namespace platform
