/*
 * Builds a preset vehicle into a test scene and gathers pointers to the parts that tests drive and
 * measure. The caller supplies the ground, and the vehicle moves only as the scene's engine runs
 * frames.
 */
#pragma once

// A vehicle of a preset on flat ground, built as a scene file would build it.

#include <string>
#include <vector>

#include "platform/packages/vehicle/vehicle_build.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics/physics_test_scene.h"

namespace platform::testing {

// Borrowed pointers into the scene, which must outlive this struct. Both the controller and the
// root must be set before the speed or the yaw is read.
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
    v.root = &build_vehicle(scene.engine, preset, position, yaw);
    v.body = v.root->get_component<Rigidbody>();
    v.controller = v.root->get_component<VehicleController>();
    // Only direct children are searched, so the wheels come in child order.
    for (std::size_t i = 0; i < v.root->child_count(); ++i) {
        if (WheelCollider* w = v.root->child(i).get_component<WheelCollider>()) {
            v.wheels.push_back(w);
        }
    }
    return v;
}

}  // namespace platform::testing
