// The follow camera rig: where it stands, and that it holds its distance at speed.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct RigCase {
    const char* name;
    float target_yaw;
    float distance;
    float height;
    bool snap;  // the rig's first target: it jumps into place
};

class CameraRig : public ::testing::TestWithParam<RigCase> {};

// Covers a rig's first target, which it jumps to, and a change of target, which it glides to. Both
// must settle in the same place relative to the truck.
TEST_P(CameraRig, EndsBehindAndAboveItsTargetAtTheSetDistanceAndHeight) {
    const RigCase& c = GetParam();
    Engine engine;
    SceneObject& truck = engine.create_object("Truck");
    truck.transform().set_position({10.0f, 2.0f, -4.0f});
    truck.transform().set_rotation(Quat::euler(0.0f, c.target_yaw, 0.0f));
    SceneObject& rig = engine.create_object("VhMainCam");
    rig.transform().set_position({-30.0f, 0.0f, 40.0f});
    auto& camera = rig.add_component<VehicleCamera>();
    camera.distance = c.distance;
    camera.height = c.height;
    // Following another object for one frame uses up the first-target jump, so the truck becomes a
    // later target.
    if (!c.snap) {
        SceneObject& other = engine.create_object("Other");
        other.transform().set_position({100.0f, 0.0f, 100.0f});
        camera.follow(&other);
        engine.run_frame(kFrame);
    }
    camera.follow(&truck);
    engine.run_frame(kFrame);
    // Taken after a single frame with the truck as target, before the six seconds of settling, to
    // tell a jump from a glide.
    const float first_gap = distance(rig.transform().position(), truck.transform().position());
    for (int i = 0; i < 60 * 6; ++i) {
        engine.run_frame(kFrame);
    }
    const Vec3 offset = rig.transform().position() - truck.transform().position();
    // Distance is measured along the ground and height separately, so the straight line between
    // the two is longer than the set distance.
    const Vec3 flat{offset.x, 0.0f, offset.z};
    EXPECT_NEAR(flat.length(), c.distance, 0.01f);
    EXPECT_NEAR(offset.y, c.height, 0.01f);
    // The offset must point against the truck's forward direction to within about 2.6 degrees.
    EXPECT_LT(dot(flat.normalized(), truck.transform().forward()), -0.999f) << "behind it";
    // The camera looks at a point look_height above the truck's position, not at the position
    // itself.
    const Vec3 aim = (truck.transform().position() + Vec3::up() * camera.look_height -
                      rig.transform().position())
                         .normalized();
    EXPECT_GT(dot(rig.transform().forward(), aim), 0.9999f) << "looking at it";
    // For a distance of 10 and a height of 5 this is the root of 125, about 11.18. The smooth case
    // starts near an object some 137 away, so one frame must leave it well short.
    const float wanted = std::sqrt(c.distance * c.distance + c.height * c.height);
    if (c.snap) {
        EXPECT_NEAR(first_gap, wanted, 0.01f) << "a first target is reached at once";
    } else {
        EXPECT_GT(first_gap, wanted + 5.0f) << "a new target is approached smoothly";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRig,
                         ::testing::Values(RigCase{"north_default", 0.0f, 10.0f, 5.0f, true},
                                           RigCase{"east_close", 90.0f, 5.0f, 1.5f, true},
                                           RigCase{"south_west_smooth", 225.0f, 10.0f, 5.0f,
                                                   false}),
                         test_support::CaseName{});

TEST(CameraRigMotion, HoldsItsDistanceFromAMovingTargetWithoutJumps) {
    Engine engine;
    SceneObject& truck = engine.create_object("Truck");
    SceneObject& rig = engine.create_object("Rig");
    auto& camera = rig.add_component<VehicleCamera>();
    camera.follow(&truck);
    // Puts the rig in place before the first position is stored, so its opening jump is not
    // counted as the largest move.
    engine.run_frame(kFrame);
    Vec3 last = rig.transform().position();
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        truck.transform().translate({0.0f, 0.0f, 10.0f * kFrame});
        engine.run_frame(kFrame);
        // The truck moves about 0.167 in a frame, so a rig that keeps pace moves as much. The
        // limit of one and a half times that is 0.25.
        largest = std::max(largest, distance(rig.transform().position(), last));
        last = rig.transform().position();
    }
    EXPECT_LT(largest, 10.0f * kFrame * 1.5f) << "no jumps";
    // 11.18 is the root of 10 * 10 + 5 * 5, which the rig must hold here without either value
    // being set by the test.
    EXPECT_NEAR(distance(rig.transform().position(), truck.transform().position()), 11.18f, 0.01f);
}

struct SpeedCase {
    const char* name;
    float speed;  // metres per second
    float distance;
    float height;
};

class CameraRigAtSpeed : public ::testing::TestWithParam<SpeedCase> {};

// A body driven at constant speed on the levels' physics step, 60 frames a second.
TEST_P(CameraRigAtSpeed, StaysAtTheSetDistanceAndHeightFromWhereTheBodyIsDrawn) {
    const SpeedCase& c = GetParam();
    Engine engine;
    install_physics(engine);
    // A step lasts slightly longer than two frames, so the body's physics position stands still in
    // some frames and then moves on at once.
    engine.time().set_physics_step(0.0334f);
    SceneObject& truck = engine.create_object("Truck");
    truck.transform().set_rotation(Quat::euler(0.0f, 30.0f, 0.0f));
    auto& body = truck.add_component<Rigidbody>();
    // Without gravity or drag nothing slows or drops the body, so the velocity set once below
    // lasts through the test.
    body.use_gravity = false;
    body.drag = 0.0f;
    body.angular_drag = 0.0f;
    body.interpolate = true;
    truck.add_component<BoxCollider>();
    auto& camera = engine.create_object("VhMainCam").add_component<VehicleCamera>();
    // The rig first takes its place at these values and gets the case's own after that frame. In
    // the closer case it therefore has to move in from 10 to 5 while the truck is driving.
    camera.distance = 10.0f;
    camera.height = 5.0f;
    camera.follow(&truck);
    engine.run_frame(kFrame);
    body.set_velocity(truck.transform().forward() * c.speed);
    camera.distance = c.distance;
    camera.height = c.height;
    // Four seconds let the rig settle, so only steady driving is measured.
    for (int i = 0; i < 60 * 4; ++i) {
        engine.run_frame(kFrame);
    }
    // The extremes start beyond reach so that the first sample replaces them. The highest rise
    // starts far below zero because a rise, unlike a length, can be negative.
    float flat_min = 1e9f, flat_max = 0.0f, rise_min = 1e9f, rise_max = -1e9f;
    for (int i = 0; i < 120; ++i) {
        engine.run_frame(kFrame);
        // Measured from the drawn position, because at 20 m/s one physics step is 0.668 m, more
        // than three times the tolerance.
        const Vec3 offset = camera.transform().position() - truck.transform().render_position();
        const float flat = Vec3{offset.x, 0.0f, offset.z}.length();
        flat_min = std::min(flat_min, flat);
        flat_max = std::max(flat_max, flat);
        rise_min = std::min(rise_min, offset.y);
        rise_max = std::max(rise_max, offset.y);
    }
    // Checking both extremes catches shaking that an average would hide.
    EXPECT_NEAR(flat_min, c.distance, 0.2f);
    EXPECT_NEAR(flat_max, c.distance, 0.2f);
    EXPECT_NEAR(rise_min, c.height, 0.2f);
    EXPECT_NEAR(rise_max, c.height, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRigAtSpeed,
                         ::testing::Values(SpeedCase{"normal_10", 10.0f, 10.0f, 5.0f},
                                           SpeedCase{"normal_20", 20.0f, 10.0f, 5.0f},
                                           SpeedCase{"closer_20", 20.0f, 5.0f, 1.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace platform
