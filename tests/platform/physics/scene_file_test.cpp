// Physics components as scene files configure them.

#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "platform/core/scene_file.h"
#include "tests/support/status.h"

namespace platform::testing {
namespace {

// Loads small scene files into a physics test scene and checks what the world makes of them. The
// first test steps the loaded scene and reads back the crate's mass, its resting height and the
// trigger contact. The second checks that a mistyped field stops the load with an error naming the
// object and the field.
const std::filesystem::path kScenes = std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes";

TEST(PhysicsSceneFiles, ConfigureBodiesCollidersAndTerrain) {
    PhysicsTestScene scene;
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(scene.engine, scene.engine.scenes().current(), kScenes / "yard.json")));
    SceneObject* crate = scene.engine.find("Crate");
    SceneObject* zone = scene.engine.find("Zone");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(crate->get_component<Rigidbody>()->mass, 30.0f);
    auto& log = zone->add_component<ContactLog>();
    // The log must be on the zone before these steps, since it counts contacts as they happen.
    scene.steps(150);
    // On the field's surface at 1, the crate's centre half a metre above it.
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);
    EXPECT_EQ(log.trigger_enters, 1);
    EXPECT_EQ(log.last_other_tag, "Cargo");
    EXPECT_EQ(scene.world.collision_object_count(), 3) << "the disabled capsule is left out";
}

TEST(PhysicsSceneFiles, AFieldOfTheWrongTypeIsRejectedByName) {
    PhysicsTestScene scene;
    const std::string error = test_support::error_of(
        load_scene_file(scene.engine, scene.engine.scenes().current(), kScenes / "bad_mass.json"));
    EXPECT_NE(error.find("Crate"), std::string::npos) << error;
    EXPECT_NE(error.find("mass"), std::string::npos) << error;
    EXPECT_NE(error.find("expected a number"), std::string::npos) << error;
    // A refused file must leave no collider behind in the world.
    EXPECT_EQ(scene.world.collision_object_count(), 0);
}

}  // namespace
}  // namespace platform::testing
