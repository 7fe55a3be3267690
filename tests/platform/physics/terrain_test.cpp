// Terrain from height fields and meshes, bad terrain data, shapes and ray casts.

#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/terrain_collider.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// A flat 3 x 3 field at half of size.y, and a quad mesh at y = 1.
void flat_field(TerrainCollider& t) {
    // The surface stands at sample times size.y, here 0.5 * 4 = 2, which is the height the
    // height_field case expects.
    t.size = {20.0f, 4.0f, 20.0f};
    t.set_height_field(3, 3, std::vector<float>(9, 0.5f));
}

void quad_mesh(TerrainCollider& t) {
    // The index order matters: for triangle 0, 2, 1 the cross product of (20, 0, 20) and (20, 0,
    // 0) is (0, 400, 0), so the face looks up. The ray test relies on that when it expects a
    // normal of +y.
    t.set_mesh({{-10.0f, 1.0f, -10.0f},
                {10.0f, 1.0f, -10.0f},
                {10.0f, 1.0f, 10.0f},
                {-10.0f, 1.0f, 10.0f}},
               {0, 2, 1, 0, 3, 2});
}

struct GroundCase {
    const char* name;
    void (*build)(TerrainCollider&);
    // World height of the top. Both the ball's resting height and the ray's distance are worked
    // out from it, so it must agree with what build sets up.
    float surface;
};

class TerrainGround : public ::testing::TestWithParam<GroundCase> {};

TEST_P(TerrainGround, HoldsABallAndAnswersRays) {
    const GroundCase& c = GetParam();
    PhysicsTestScene scene;
    SceneObject& ground = scene.object("Ground", {0.0f, 0.0f, 0.0f});
    c.build(ground.add_component<TerrainCollider>());
    SceneObject& ball = scene.object("Ball", {1.0f, 6.0f, 2.0f});
    ball.add_component<Rigidbody>();
    ball.add_component<SphereCollider>();
    scene.steps(200);
    // The ball's centre rests half a metre above the surface: 2.5 on the height field, 1.5 on the
    // mesh.
    EXPECT_NEAR(ball.transform().position().y, c.surface + 0.5f, 0.05f);

    // Cast at x = -3, z = 4, well clear of the ball at x = 1, z = 2, so that the ground is the
    // first thing met. From y = 10 the distance is 8 to the field and 9 to the mesh.
    const auto hit = scene.world.raycast({-3.0f, 10.0f, 4.0f}, {0.0f, -1.0f, 0.0f}, 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &ground);
    EXPECT_EQ(hit->collider, ground.get_component<TerrainCollider>());
    EXPECT_NEAR(hit->distance, 10.0f - c.surface, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainGround,
                         ::testing::Values(GroundCase{"height_field", flat_field, 2.0f},
                                           GroundCase{"mesh", quad_mesh, 1.0f}),
                         test_support::CaseName{});

// Samples run along x first, then row by row along z: {0, 1, 0, 1} with two columns gives each row
// 0 then 1. Read the other way round, the slope would rise along z and the heights below would not
// depend on x.
TEST(Terrain, AHeightFieldSlopesTheWayItsSamplesRise) {
    PhysicsTestScene scene;
    SceneObject& ground = scene.object("Ground", {0.0f, 0.0f, 0.0f});
    auto& t = ground.add_component<TerrainCollider>();
    t.size = {10.0f, 10.0f, 10.0f};
    // Rising along x only: 0 at x = -5, 1 at x = +5.
    t.set_height_field(2, 2, {0.0f, 1.0f, 0.0f, 1.0f});
    // The field is 10 wide and centred on its object, and 10 high, so the height at x is (x + 5) /
    // 10 * 10. At x = -4 that is 1, at x = 4 it is 9. No step runs before these rays, so the cast
    // itself has to see the newly added collider.
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        const auto hit = scene.world.raycast({x, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 50.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, x + 5.0f, 1e-3f) << "at x = " << x;
    }
}

struct BadTerrain {
    const char* name;
    void (*build)(TerrainCollider&);
    const char* message;
};

class BadTerrainData : public ::testing::TestWithParam<BadTerrain> {};

TEST_P(BadTerrainData, IsLeftOutWithAMessageNamingTheFault) {
    const BadTerrain& c = GetParam();
    PhysicsTestScene scene;
    LogRecorder recorder(scene.engine.log());
    SceneObject& ground = scene.object("Ground", {0.0f, 0.0f, 0.0f});
    c.build(ground.add_component<TerrainCollider>());
    // Two steps, yet one line is expected below: the fault is reported once and not again on each
    // step.
    scene.steps(2);
    EXPECT_EQ(scene.world.collision_object_count(), 0);
    const std::vector<std::string> lines = recorder.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("TerrainCollider on Ground: ") + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTerrainData,
    ::testing::Values(BadTerrain{"sample_count",
                                 [](TerrainCollider& terrain) {
                                     // Two samples where 3 x 3 needs 9.
                                     terrain.set_height_field(3, 3, {0.0f, 0.5f});
                                 },
                                 "heights has 2 samples; columns x rows is 9"},
                      BadTerrain{"sample_range",
                                 [](TerrainCollider& terrain) {
                                     // The first two samples are within 0 to 1, so the message
                                     // must point at index 2.
                                     terrain.set_height_field(2, 2, {0.0f, 0.5f, 2.0f, 0.0f});
                                 },
                                 "heights[2] is 2.000000; samples are 0 to 1 of size.y"},
                      BadTerrain{
                          "too_small",
                          [](TerrainCollider& terrain) {
                              // Four samples are the right count for 1 x 4, which leaves the
                              // single column as the fault to report.
                              terrain.set_height_field(1, 4, {0, 0, 0, 0});
                          },
                          "a height field needs columns and rows of at least 2, found 1 x 4"},
                      BadTerrain{"index_count",
                                 [](TerrainCollider& terrain) {
                                     terrain.set_mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1});
                                 },
                                 "triangles has 2 indices; expected a positive multiple of 3"},
                      BadTerrain{"index_range",
                                 [](TerrainCollider& terrain) {
                                     // Three indices are a valid count, so the check of the values
                                     // is reached: with 3 vertices the highest valid index is 2.
                                     terrain.set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
                                 },
                                 "triangles[2] is 3; there are 3 vertices"},
                      BadTerrain{"both",
                                 [](TerrainCollider& terrain) {
                                     // The mesh is valid by itself. Writing the heights field
                                     // directly leaves the mesh in place, so the collider ends up
                                     // with both sources.
                                     quad_mesh(terrain);
                                     terrain.heights = {0.0f};
                                 },
                                 "has both heights and a mesh; give one of them"}),
    test_support::CaseName{});

TEST(Shapes, BadSizesAreReportedOnceAndFixingThemAddsTheCollider) {
    PhysicsTestScene scene;
    LogRecorder recorder(scene.engine.log());
    SceneObject& pole = scene.object("Pole", {0.0f, 0.0f, 0.0f});
    auto& capsule = pole.add_component<CapsuleCollider>();
    capsule.direction = 3;
    scene.steps(3);
    EXPECT_EQ(recorder.lines(),
              (std::vector<std::string>{
                  "CapsuleCollider on Pole: direction must be 0 (x), 1 (y) or 2 (z), found 3"}));
    EXPECT_EQ(scene.world.collision_object_count(), 0);
    // No call announces the change; the next step has to notice the edited field and build the
    // shape.
    capsule.direction = 2;
    scene.steps(1);
    EXPECT_EQ(scene.world.collision_object_count(), 1);
    // The capsule reaches from z = -1 to z = 1, so a ray starting at z = -10 meets its cap after
    // 9. Lying along another axis it would be met later, at its round side.
    const auto hit = scene.world.raycast({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f) << "a capsule 2 long along z";
}

// Ground, trigger zone, crate and lid are stacked under one downward ray. Each cast rules out one
// more of them, so the nearest object left shows which rule was applied.
TEST(Shapes, RaysSkipTriggersIgnoredBodiesAndMaskedLayers) {
    PhysicsTestScene scene;
    scene.ground();
    SceneObject& zone = scene.object("Zone", {0.0f, 2.0f, 0.0f});
    zone.add_component<BoxCollider>().is_trigger = true;
    SceneObject& crate = scene.object("Crate", {0.0f, 4.0f, 0.0f});
    auto& body = crate.add_component<Rigidbody>();
    body.is_kinematic = true;
    crate.add_component<BoxCollider>();
    SceneObject& lid = scene.object("Lid", {0.0f, 6.0f, 0.0f});
    lid.set_layer(3);
    lid.add_component<BoxCollider>();

    const Vec3 from{0.0f, 10.0f, 0.0f};
    const Vec3 down{0.0f, -1.0f, 0.0f};
    EXPECT_EQ(scene.world.raycast(from, down, 20.0f)->object, &lid);
    // Clearing bit 3 of the mask hides the lid's layer, and the crate at y = 4 is next in line.
    EXPECT_EQ(scene.world.raycast(from, down, 20.0f, ~(1u << 3))->object, &crate);
    // With the crate's body ignored as well, the ray passes the zone at y = 2, because it is a
    // trigger, and ends on the ground.
    EXPECT_EQ(scene.world.raycast(from, down, 20.0f, ~(1u << 3), &body)->object->name(), "Ground");
    // A length of 3 from y = 10 ends at y = 7, short of the lid.
    EXPECT_FALSE(scene.world.raycast(from, down, 3.0f).has_value());
}

}  // namespace
}  // namespace platform::testing
