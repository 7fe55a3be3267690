// A trigger that rides a dynamic body, meeting static ground of every kind.

#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "platform/physics/terrain_collider.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// Sets a dynamic box with a trigger around it on three kinds of ground and checks that both sides
// get one enter, a stay on every step, even while the body sleeps, and one exit once the box is
// lifted away. make_ground hides what the ground is made of, and the carrier decides whether the
// trigger sits on the body's own object or on a child. A ContactLog on each side lets the test
// compare the counts.
enum class GroundKind { kBox, kHeightField, kMesh };
enum class Carrier { kBodyObject, kChild };

struct RidingCase {
    const char* name;
    GroundKind ground;
    Carrier carrier;
    float drop_height;  // of the body's bottom above the ground
};

// The ground's surface is y = 0 whatever it is made of.
SceneObject& make_ground(PhysicsTestScene& scene, GroundKind kind) {
    if (kind == GroundKind::kBox) {
        return scene.ground();
    }
    SceneObject& o = scene.object("Ground", {0.0f, 0.0f, 0.0f});
    o.set_tag("Terren");
    auto& t = o.add_component<TerrainCollider>();
    if (kind == GroundKind::kHeightField) {
        t.size = {40.0f, 2.0f, 40.0f};
        // All nine samples are zero, which keeps the surface flat at y = 0.
        t.set_height_field(3, 3, std::vector<float>(9, 0.0f));
    } else {
        // Two triangles share the diagonal from corner 0 to corner 2. Their index order makes the
        // cross product of the edges point up, along +y.
        t.set_mesh({{-20.0f, 0.0f, -20.0f},
                    {20.0f, 0.0f, -20.0f},
                    {20.0f, 0.0f, 20.0f},
                    {-20.0f, 0.0f, 20.0f}},
                   {0, 2, 1, 0, 3, 2});
    }
    return o;
}

class RidingTrigger : public ::testing::TestWithParam<RidingCase> {};

// As the truck's cargo is built: a 2 x 0.9 x 2.3 solid box and a trigger box slightly larger
// that reaches 0.07 below it.
TEST_P(RidingTrigger, EntersStaysEveryStepAndExitsOnBothSides) {
    const RidingCase& c = GetParam();
    PhysicsTestScene scene;
    SceneObject& ground = make_ground(scene, c.ground);
    auto& ground_log = ground.add_component<ContactLog>();
    // 0.45 is half the box's height, so drop_height is the gap under it and 0 starts it touching.
    SceneObject& cargo = scene.object("Cargo", {0.0f, 0.45f + c.drop_height, 0.0f});
    cargo.add_component<Rigidbody>().mass = 600.0f;
    cargo.add_component<BoxCollider>().size = {2.0f, 0.9f, 2.3f};
    // The child sits at the body's origin, so the trigger covers the same space in both variants.
    SceneObject& carrier =
        c.carrier == Carrier::kBodyObject ? cargo : scene.object("Sensor", {}, &cargo);
    auto& sensor = carrier.add_component<BoxCollider>();
    sensor.is_trigger = true;
    sensor.size = {2.04f, 1.0f, 2.34f};
    // The trigger's bottom is at -0.02 - 0.5 = -0.52 against -0.45 for the solid box, so it still
    // overlaps the ground when the solid rests on it.
    sensor.center = {0.0f, -0.02f, 0.0f};
    auto& log = carrier.add_component<ContactLog>();

    scene.steps(100);
    EXPECT_NEAR(cargo.transform().position().y, 0.45f, 0.05f) << "rests on the ground";
    EXPECT_EQ(log.trigger_enters, 1);
    EXPECT_EQ(log.last_other_tag, "Terren");
    // A fall of 1 m takes about 0.45 s, or 23 of the 100 steps, which leaves well over 50 steps of
    // contact.
    EXPECT_GT(log.trigger_stays, 50);
    EXPECT_EQ(log.trigger_exits, 0);
    EXPECT_EQ(ground_log.trigger_enters, 1);
    EXPECT_EQ(ground_log.trigger_stays, log.trigger_stays);

    // Bodies fall asleep after 2 s at rest; the trigger goes on reporting.
    const int stays = log.trigger_stays;
    // These 3 s outlast the time a body needs to fall asleep.
    scene.steps(150);
    EXPECT_EQ(log.trigger_stays, stays + 150) << "a body asleep on the ground still stays";

    // Lifts the trigger's bottom to y = 4.48, far clear of the ground.
    cargo.transform().set_position({0.0f, 5.0f, 0.0f});
    scene.steps(2);
    EXPECT_EQ(log.trigger_exits, 1);
    EXPECT_EQ(ground_log.trigger_exits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RidingTrigger,
    ::testing::Values(
        RidingCase{"box_on_body_dropped", GroundKind::kBox, Carrier::kBodyObject, 1.0f},
        RidingCase{"box_on_body_placed", GroundKind::kBox, Carrier::kBodyObject, 0.0f},
        RidingCase{"box_on_child_dropped", GroundKind::kBox, Carrier::kChild, 1.0f},
        RidingCase{"height_field_on_body_dropped", GroundKind::kHeightField, Carrier::kBodyObject,
                   1.0f},
        RidingCase{"height_field_on_child_placed", GroundKind::kHeightField, Carrier::kChild, 0.0f},
        RidingCase{"mesh_on_body_dropped", GroundKind::kMesh, Carrier::kBodyObject, 1.0f},
        RidingCase{"mesh_on_child_placed", GroundKind::kMesh, Carrier::kChild, 0.0f}),
    test_support::CaseName{});

}  // namespace
}  // namespace platform::testing
