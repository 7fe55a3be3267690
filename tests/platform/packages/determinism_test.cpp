// The same scene and inputs give the same poses, bit for bit.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/packages/test_vehicle.h"

namespace platform::testing {
namespace {

// Holds seven floats for each object, position then rotation, followed by one speed for each
// wheel.
struct Poses {
    std::vector<float> values;
};

// Ten seconds of driving on a bumpy height field, with changing inputs, beside a pile of boxes.
Poses drive_ten_seconds() {
    PhysicsTestScene scene;
    SceneObject& ground = scene.object("Ground", {0.0f, 0.0f, 0.0f});
    auto& terrain = ground.add_component<TerrainCollider>();
    terrain.size = {200.0f, 2.0f, 200.0f};
    std::vector<float> heights;
    // Fills 65 by 65 samples with x running fastest. The values stay between 0.25 and 0.75.
    for (int z = 0; z < 65; ++z) {
        for (int x = 0; x < 65; ++x) {
            heights.push_back(0.5f + 0.25f * std::sin(0.7f * static_cast<float>(x)) *
                                         std::cos(0.5f * static_cast<float>(z)));
        }
    }
    terrain.set_height_field(65, 65, heights);
    TestVehicle v = make_vehicle(scene, "truck", {0.0f, 3.0f, 0.0f}, 10.0f);
    std::vector<SceneObject*> boxes;
    // Boxes three apart in the loop share a place on the ground: box 0 starts at height 4 and box
    // 3 above it at 7.
    for (int i = 0; i < 6; ++i) {
        SceneObject& b =
            scene.object("Box" + std::to_string(i),
                         {3.0f * static_cast<float>(i % 3), 4.0f + static_cast<float>(i), 25.0f});
        b.add_component<Rigidbody>().mass = 50.0f;
        b.add_component<BoxCollider>();
        boxes.push_back(&b);
    }
    // The inputs overlap on purpose of coverage: steering left of zero begins at step 351 under
    // reduced throttle, and the handbrake joins it from step 451.
    for (int step = 0; step < 500; ++step) {
        v.controller->set_throttle(step < 300 ? 1.0f : 0.3f);
        v.controller->set_steer(step > 150 && step < 250 ? 0.7f : (step > 350 ? -0.5f : 0.0f));
        v.controller->set_handbrake(step > 450);
        scene.steps(1);
    }
    Poses out;
    std::vector<SceneObject*> all = boxes;
    // The truck goes last, so its pose sits directly before the wheel speeds.
    all.push_back(v.root);
    for (SceneObject* o : all) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        out.values.insert(out.values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    for (const WheelCollider* w : v.wheels) {
        out.values.push_back(w->rpm());
    }
    return out;
}

TEST(Determinism, TwoTenSecondDrivesEndInBitIdenticalPoses) {
    const Poses first = drive_ten_seconds();
    const Poses second = drive_ten_seconds();
    // The sizes must match first, because the comparison reads the first list's length from both.
    ASSERT_EQ(first.values.size(), second.values.size());
    // Comparing bytes is stricter than comparing floats, where 0.0 and -0.0 count as equal.
    EXPECT_EQ(
        std::memcmp(first.values.data(), second.values.data(), first.values.size() * sizeof(float)),
        0);
    // With four wheels, 4 speeds and 7 pose values back from the end is the truck's x. This rules
    // out two runs that match only because nothing moved.
    EXPECT_GT(std::abs(first.values[first.values.size() - 11]), 20.0f)
        << "the truck went somewhere";
}

}  // namespace
}  // namespace platform::testing
