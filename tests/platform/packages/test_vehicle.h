#pragma once

// A four-wheeled (or, for the bike, two-wheeled) vehicle on flat ground, built as a scene file
// would build it: components set up on an inactive object that is then activated.

#include <string>
#include <vector>

#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics/physics_test_scene.h"

namespace platform::testing {

struct TestVehicle {
    SceneObject* root = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
    std::vector<WheelCollider*> wheels;

    float speed_kmh() const { return controller->forward_speed_kmh(); }
    float yaw() const { return root->transform().euler_angles().y; }
};

inline TestVehicle make_vehicle(PhysicsTestScene& scene, const std::string& preset,
                                Vec3 position = {0.0f, 1.0f, 0.0f}, float yaw = 0.0f) {
    TestVehicle v;
    SceneObject& root = scene.engine.create_object("Vehicle");
    root.set_tag("Player");
    root.set_active(false);
    root.transform().set_position(position);
    root.transform().set_rotation(Quat::euler(0.0f, yaw, 0.0f));
    v.root = &root;
    const bool bike = preset == "bike";
    v.body = &root.add_component<Rigidbody>();
    v.body->center_of_mass = {0.0f, 0.3f, 0.0f};
    auto& chassis = root.add_component<BoxCollider>();
    chassis.size = bike ? Vec3{0.4f, 0.8f, 1.8f} : Vec3{2.2f, 1.2f, 5.0f};
    chassis.center = {0.0f, bike ? 0.8f : 1.0f, 0.0f};
    const float radius = bike ? 0.33f : 0.45f;
    std::vector<Vec3> mounts;
    if (bike) {
        mounts = {{0.0f, 0.45f, 0.7f}, {0.0f, 0.45f, -0.7f}};
    } else {
        mounts = {
            {-1.0f, 0.55f, 1.7f}, {1.0f, 0.55f, 1.7f}, {-1.0f, 0.55f, -1.7f}, {1.0f, 0.55f, -1.7f}};
    }
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        SceneObject& w = scene.engine.create_object("Wheel" + std::to_string(i), &root);
        w.transform().set_local_position(mounts[i]);
        auto& wheel = w.add_component<WheelCollider>();
        wheel.radius = radius;
        wheel.suspension_distance = 0.3f;
        v.wheels.push_back(&wheel);
    }
    v.controller = &root.add_component<VehicleController>();
    v.controller->preset = preset;
    v.controller->use_keyboard = true;
    root.set_active(true);
    return v;
}

}  // namespace platform::testing
