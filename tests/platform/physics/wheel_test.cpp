// Wheels on the ground: where their rays meet it and which way it pushes them.

#include <gtest/gtest.h>

#include <algorithm>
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

struct BoxTopCase {
    std::string name;
    Vec3 size;
    float yaw;     // degrees the box is turned about the vertical
    bool on_body;  // a child of a body's compound shape rather than a static collider
};

class RaysOntoABoxTop : public ::testing::TestWithParam<BoxTopCase> {};

// Wheel rays and scripts' rays meet the top face of a box, however large, where it is and square
// to it; a rounded or approximate answer leans the wheels' push off the vertical.
TEST_P(RaysOntoABoxTop, MeetTheFaceSquareAndOnIt) {
    const BoxTopCase& c = GetParam();
    PhysicsTestScene scene;
    SceneObject& box = scene.object("Box", {0.0f, -0.5f * c.size.y, 0.0f});
    box.transform().set_rotation(Quat::euler(0.0f, c.yaw, 0.0f));
    if (c.on_body) {
        box.add_component<Rigidbody>().is_kinematic = true;
    }
    box.add_component<BoxCollider>().size = c.size;
    scene.steps(1);
    float worst_normal = 0.0f;
    float worst_height = 0.0f;
    const float reach = 0.45f * std::min(c.size.x, c.size.z);
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const Vec3 across{reach * (static_cast<float>(i) / 10.0f - 1.0f) + 0.37f, 0.0f,
                              reach * (static_cast<float>(j) / 10.0f - 1.0f) - 0.21f};
            const Vec3 from = box.transform().rotation() * across + Vec3{0.0f, 5.0f, 0.0f};
            const auto hit = scene.world.raycast(from, {0.0f, -1.0f, 0.0f}, 10.0f);
            ASSERT_TRUE(hit.has_value()) << from.x << ", " << from.z;
            worst_normal = std::max(worst_normal, (hit->normal - Vec3::up()).length());
            worst_height =
                std::max({worst_height, std::abs(hit->point.y), std::abs(hit->distance - 5.0f)});
        }
    }
    EXPECT_LT(worst_normal, 1e-5f);
    EXPECT_LT(worst_height, 1e-4f) << "metres off the top";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RaysOntoABoxTop,
    ::testing::Values(BoxTopCase{"a_level_wide_strip", {1000.0f, 1.0f, 70.0f}, 0.0f, false},
                      BoxTopCase{"turned", {1000.0f, 1.0f, 70.0f}, 30.0f, false},
                      BoxTopCase{"thick", {300.0f, 20.0f, 300.0f}, 0.0f, false},
                      BoxTopCase{"of_a_body", {400.0f, 1.0f, 400.0f}, 10.0f, true}),
    test_support::CaseName{});

TEST(RaysByAJoint, MeetTheFlatTopOfEitherBoxNotTheirRoundedEdges) {
    PhysicsTestScene scene;
    scene.ground({-50.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    scene.ground({50.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    scene.steps(1);
    for (int i = -8; i <= 8; ++i) {
        const float x = 0.005f * static_cast<float>(i);
        const auto hit = scene.world.raycast({x, 2.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, 5.0f);
        ASSERT_TRUE(hit.has_value()) << x;
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f) << x;
        EXPECT_LT((hit->normal - Vec3::up()).length(), 1e-5f) << x;
    }
}

}  // namespace
}  // namespace platform::testing
