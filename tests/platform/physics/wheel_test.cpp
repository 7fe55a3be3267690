// Wheels on the ground: where their rays meet it and which way it pushes them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/wheel_collider.h"
#include "tests/platform/physics/physics_test_scene.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

struct JointCase {
    std::string name;
    float offset;  // metres from the joint to the left wheels, across it
};

class WheelsByAJoint : public ::testing::TestWithParam<JointCase> {};

// Two ground boxes meet flush at x = 0; a four-wheeled cart stands with its left wheels on or
// beside that joint, inside the boxes' collision margin.
TEST_P(WheelsByAJoint, StandOnTheFlatTopAndAreNotPushedSideways) {
    PhysicsTestScene scene;
    scene.ground({-50.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    scene.ground({50.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    const float x = 1.0f + GetParam().offset;
    SceneObject& cart = scene.object("Cart", {x, 0.6f, 0.0f});
    auto& body = cart.add_component<Rigidbody>();
    body.mass = 400.0f;
    cart.add_component<BoxCollider>().size = {2.0f, 0.4f, 3.0f};
    cart.get_component<BoxCollider>()->center = {0.0f, 0.5f, 0.0f};
    std::vector<WheelCollider*> left;
    for (const float wx : {-1.0f, 1.0f}) {
        for (const float wz : {-1.2f, 1.2f}) {
            SceneObject& w = scene.object("Wheel", {wx, 0.0f, wz}, &cart);
            auto& wheel = w.add_component<WheelCollider>();
            wheel.radius = 0.3f;
            wheel.brake_torque = 1000.0f;
            if (wx < 0.0f) {
                left.push_back(&wheel);
            }
        }
    }
    scene.steps(50);
    const Vec3 settled = cart.transform().position();
    float largest_tilt = 0.0f;
    for (int i = 0; i < 100; ++i) {
        scene.steps(1);
        largest_tilt = std::max(largest_tilt, std::acos(std::min(cart.transform().up().y, 1.0f)));
    }
    for (const WheelCollider* w : left) {
        ASSERT_TRUE(w->is_grounded());
        EXPECT_NEAR(w->ground_point().y, 0.0f, 1e-3f) << "on the top, not down the rounded edge";
    }
    EXPECT_LT(std::abs(cart.transform().position().x - settled.x), 1e-3f);
    EXPECT_LT(largest_tilt * kRadToDeg, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Joints, WheelsByAJoint,
                         ::testing::Values(JointCase{"on_the_joint", 0.0f},
                                           JointCase{"a_centimetre_left", -0.01f},
                                           JointCase{"three_centimetres_right", 0.03f}),
                         test_support::CaseName{});

}  // namespace
}  // namespace platform::testing
