// Vehicles driven straight across the joints of flush ground boxes keep their line and height.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/packages/test_vehicle.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// The ground's top is at y = 0 and it runs along +z; each box is 1 m thick and as wide as a level.
constexpr float kWidth = 1000.0f;
constexpr float kStart = -60.0f;
constexpr float kEnd = 160.0f;
// Metres before and after a joint over which the chassis is watched: the whole vehicle and its
// springs settling after the last wheel has crossed.
constexpr float kBefore = 8.0f;
constexpr float kAfter = 18.0f;

struct JointCase {
    std::string name;
    const char* preset;
    float step;
    float kmh;
    std::vector<float> joints;  // z of each joint between two boxes
    bool split = true;          // false: one box under the whole way, watched at the same places
};

struct Disturbance {
    float sideways = 0.0f;  // metres, the largest distance from the line it had before the joint
    float vertical = 0.0f;  // metres, the largest rise or fall from its height before the joint
    float yaw = 0.0f;       // degrees turned off its heading before the joint
};

// Holds the speed with the throttle alone, so that no brake or coasting force acts as it crosses.
float throttle_for(float kmh, float target) {
    return std::clamp((target - kmh) / 4.0f, 0.0f, 1.0f);
}

std::vector<Disturbance> drive_across(const JointCase& c) {
    PhysicsTestScene scene;
    scene.engine.time().set_physics_step(c.step);
    std::vector<float> edges{kStart};
    if (c.split) {
        edges.insert(edges.end(), c.joints.begin(), c.joints.end());
    }
    edges.push_back(kEnd);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const float length = edges[i + 1] - edges[i];
        scene.ground({0.0f, -0.5f, edges[i] + 0.5f * length}, {kWidth, 1.0f, length});
    }
    TestVehicle v = make_vehicle(scene, c.preset, {0.0f, 0.3f, kStart + 15.0f});
    const auto run = [&](float seconds) {
        for (int i = static_cast<int>(std::lround(seconds / c.step)); i > 0; --i) {
            v.controller->set_throttle(throttle_for(v.speed_kmh(), c.kmh));
            scene.engine.run_frame(c.step);
        }
    };
    run(1.0f);  // settle on the springs

    std::vector<Disturbance> out(c.joints.size());
    std::vector<bool> started(c.joints.size(), false);
    std::vector<Vec3> before(c.joints.size());
    std::vector<float> heading(c.joints.size(), 0.0f);
    const float top = kEnd - kAfter;
    for (int guard = static_cast<int>(std::lround(120.0f / c.step)); guard > 0; --guard) {
        run(c.step);
        const Vec3 p = v.root->transform().position();
        if (p.z > top) {
            break;
        }
        for (std::size_t j = 0; j < c.joints.size(); ++j) {
            const float from = c.joints[j] - kBefore;
            if (p.z < from || p.z > c.joints[j] + kAfter) {
                continue;
            }
            if (!started[j]) {
                started[j] = true;
                before[j] = p;
                heading[j] = v.yaw();
                continue;
            }
            Disturbance& d = out[j];
            d.sideways = std::max(d.sideways, std::abs(p.x - before[j].x));
            d.vertical = std::max(d.vertical, std::abs(p.y - before[j].y));
            float turned = v.yaw() - heading[j];
            turned = std::remainder(turned, 360.0f);
            d.yaw = std::max(d.yaw, std::abs(turned));
        }
    }
    EXPECT_GT(v.root->transform().position().z, top) << "drove the whole way";
    for (std::size_t j = 0; j < c.joints.size(); ++j) {
        EXPECT_TRUE(started[j]) << "reached the joint at z = " << c.joints[j];
    }
    EXPECT_NEAR(v.speed_kmh(), c.kmh, 3.0f) << "at a steady speed";
    return out;
}

class GroundJoints : public ::testing::TestWithParam<JointCase> {};

TEST_P(GroundJoints, AreCrossedWithoutAJolt) {
    const JointCase& c = GetParam();
    const std::vector<Disturbance> found = drive_across(c);
    for (std::size_t j = 0; j < found.size(); ++j) {
        const Disturbance& d = found[j];
        SCOPED_TRACE("joint at z = " + std::to_string(c.joints[j]));
        EXPECT_LT(d.sideways, 0.005f) << "metres sideways";
        EXPECT_LT(d.vertical, 0.005f) << "metres up or down";
        EXPECT_LT(d.yaw, 0.05f) << "degrees off its heading";
    }
}

constexpr float kLevelStep = 0.0334f;
constexpr float kFineStep = 1.0f / 60.0f;

INSTANTIATE_TEST_SUITE_P(
    Presets, GroundJoints,
    ::testing::Values(
        JointCase{"truck_two_boxes_level_step", "truck", kLevelStep, 40.0f, {20.0f}},
        JointCase{"truck_three_boxes_level_step", "truck", kLevelStep, 60.0f, {10.0f, 60.0f}},
        JointCase{"truck_three_boxes_fine_step", "truck", kFineStep, 40.0f, {10.0f, 60.0f}},
        JointCase{"jeep_three_boxes_level_step", "jeep", kLevelStep, 50.0f, {10.0f, 60.0f}},
        JointCase{
            "tank_transport_two_boxes_level_step", "tank_transport", kLevelStep, 40.0f, {20.0f}},
        JointCase{"bike_three_boxes_level_step", "bike", kLevelStep, 40.0f, {10.0f, 60.0f}},
        JointCase{"bike_three_boxes_fine_step", "bike", kFineStep, 60.0f, {10.0f, 60.0f}},
        JointCase{"truck_one_box_alongside", "truck", kLevelStep, 60.0f, {10.0f, 60.0f}, false}),
    test_support::CaseName{});

}  // namespace
}  // namespace platform::testing
