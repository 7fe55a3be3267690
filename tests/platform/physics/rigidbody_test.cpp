// Bodies: force modes, kinematic switching, explosions, drag, teleports, interpolated poses.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_test_scene.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// Puts bodies in small scenes and checks their motion against numbers worked out by hand. The
// usual path is to build a scene, often with this weightless 2 kg body, run a first step, act on
// the body, then step again and read its velocity or transform. The interpolation tests replace
// the scene's step with a longer one and run shorter frames, so that the drawn pose and the
// simulated pose come apart and can be compared. The last test uses a bare engine to see the
// complaint about a lacking physics world.
struct FloatingBody {
    explicit FloatingBody(PhysicsTestScene& scene, Vec3 position = {0.0f, 5.0f, 0.0f})
        : object(scene.object("Body", position)), body(object.add_component<Rigidbody>()) {
        body.mass = 2.0f;
        // Without gravity, a change of velocity comes from what the test does to the body.
        body.use_gravity = false;
        body.angular_drag = 0.0f;
        object.add_component<BoxCollider>();
    }
    // Must stay above body, which is initialised from it, as members are built in the order they
    // are declared.
    SceneObject& object;
    Rigidbody& body;
};

struct ForceCase {
    const char* name;
    ForceMode mode;
    bool relative;
    float yaw;      // of the body, degrees
    Vec3 force;     // as passed
    Vec3 velocity;  // world, after one step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheRightAmountAndDirection) {
    const ForceCase& c = GetParam();
    PhysicsTestScene scene;
    FloatingBody b(scene);
    // The turn is made before the first step, so the body already has its yaw when the force is
    // applied.
    b.object.transform().set_rotation(Quat::euler(0.0f, c.yaw, 0.0f));
    scene.steps(1);
    if (c.relative) {
        b.body.add_relative_force(c.force, c.mode);
    } else {
        b.body.add_force(c.force, c.mode);
    }
    // A plain force needs a step to act over: 10 * 0.02 / 2 = 0.1 m/s. An impulse does not depend
    // on the step's length: 10 / 2 = 5 m/s.
    scene.steps(1);
    const Vec3 v = b.body.velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForceModes,
    ::testing::Values(
        // 10 N on 2 kg for one step of 0.02 s.
        ForceCase{"force", ForceMode::kForce, false, 0.0f, {10.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}},
        ForceCase{
            "impulse", ForceMode::kImpulse, false, 0.0f, {10.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
        // Forward in the body's axes is world +x once it has turned right by 90 degrees.
        ForceCase{"relative_impulse",
                  ForceMode::kImpulse,
                  true,
                  90.0f,
                  {0.0f, 0.0f, 10.0f},
                  {5.0f, 0.0f, 0.0f}},
        ForceCase{"world_force_ignores_yaw",
                  ForceMode::kForce,
                  false,
                  90.0f,
                  {0.0f, 0.0f, 10.0f},
                  {0.0f, 0.0f, 0.1f}}),
    test_support::CaseName{});

TEST(Rigidbodies, RelativeTorqueTurnsAboutTheBodysOwnAxis) {
    PhysicsTestScene scene;
    FloatingBody b(scene);
    b.object.transform().set_rotation(Quat::euler(0.0f, 0.0f, 90.0f));  // rolled onto its side
    scene.steps(1);
    // A uniform 2 kg box of side 1 has an inertia of 2 * (1 + 1) / 12 = 1/3, so an impulse of 1
    // gives about 3 rad/s, well past the limit of 1 below. If the torque were taken in world axes,
    // the spin would show up in y instead.
    b.body.add_relative_torque({0.0f, 1.0f, 0.0f}, ForceMode::kImpulse);
    scene.steps(1);
    const Vec3 w = b.body.angular_velocity();
    // Its own up now points along world -x.
    EXPECT_LT(w.x, -1.0f);
    EXPECT_NEAR(w.y, 0.0f, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-3f);
}

TEST(Rigidbodies, SwitchingKinematicOnHoldsAMovingBodyAndOffReleasesItUnderGravity) {
    PhysicsTestScene scene;
    scene.ground();
    // High enough that the body never reaches the ground during the test.
    SceneObject& o = scene.object("Body", {0.0f, 30.0f, 0.0f});
    auto& body = o.add_component<Rigidbody>();
    o.add_component<BoxCollider>();
    body.set_velocity({3.0f, 0.0f, 0.0f});
    scene.steps(20);
    // After 0.4 s of falling the speed is about 3.9 m/s downwards. The test stops here if the body
    // is not moving, since holding a body at rest would prove nothing.
    ASSERT_LT(body.velocity().y, -2.0f);

    body.is_kinematic = true;
    // The flag gets one step to take effect before the held position is read.
    scene.steps(1);
    const Vec3 held = o.transform().position();
    scene.steps(30);
    EXPECT_EQ(o.transform().position(), held);
    EXPECT_EQ(body.velocity(), Vec3::zero());

    body.is_kinematic = false;
    scene.steps(1);
    // The 3 m/s from before the hold must not come back. Only x is checked, as gravity has already
    // acted for one step.
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-5f) << "released from rest";
    // With the step above this makes 25 steps, or 0.5 s, in which the body falls 0.5 * 9.81 * 0.25
    // = 1.23 m.
    scene.steps(24);
    // 0.5 s of free fall from rest.
    EXPECT_NEAR(o.transform().position().y, held.y - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(o.transform().position().x, held.x, 1e-4f);
}

struct ExplosionCase {
    const char* name;
    Vec3 center;  // relative to the body
    float radius;
    // The full speed is 100 / 2 = 50 m/s, scaled by 1 - distance / radius: 2 m out of 10 gives 40
    // and 5 m gives 25. At 12 m the body is out of reach and gets nothing, and a radius of 0 means
    // no falloff, so 50.
    float speed;  // expected, for an impulse of 100 on 2 kg
};

class Explosions : public ::testing::TestWithParam<ExplosionCase> {};

TEST_P(Explosions, PushTheBodyAwayFromTheCentreWithLinearFalloff) {
    const ExplosionCase& c = GetParam();
    PhysicsTestScene scene;
    FloatingBody b(scene);
    scene.steps(1);
    const Vec3 at = b.object.transform().position();
    b.body.add_explosion_force(100.0f, at + c.center, c.radius, 0.0f, ForceMode::kImpulse);
    // Read with no step in between, since the impulse changes the velocity at once.
    const Vec3 v = b.body.velocity();
    EXPECT_NEAR(v.length(), c.speed, 1e-3f);
    // A body out of reach has zero velocity and so no direction to compare.
    if (c.speed > 0.0f) {
        // Negating the centre gives the direction from the explosion to the body; 0.999 allows
        // about 2.6 degrees of error.
        EXPECT_GT(dot(v.normalized(), (-c.center).normalized()), 0.999f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Explosions,
    ::testing::Values(ExplosionCase{"below", {0.0f, -2.0f, 0.0f}, 10.0f, 40.0f},
                      ExplosionCase{"left", {-5.0f, 0.0f, 0.0f}, 10.0f, 25.0f},
                      ExplosionCase{"ahead_no_falloff", {0.0f, 0.0f, 3.0f}, 0.0f, 50.0f},
                      ExplosionCase{"out_of_reach", {0.0f, 12.0f, 0.0f}, 10.0f, 0.0f}),
    test_support::CaseName{});

TEST(Rigidbodies, DragKeepsOneMinusDragTimesStepEachStep) {
    PhysicsTestScene scene;
    FloatingBody b(scene);
    b.body.drag = 1.0f;
    scene.steps(1);
    b.body.set_velocity({10.0f, 0.0f, 0.0f});
    scene.steps(1);
    // 10 m/s becomes 9.8 and then 9.604. The tolerance is tight enough to tell this from
    // exponential decay, which would give 9.802 after one step.
    EXPECT_NEAR(b.body.velocity().x, 10.0f * (1.0f - kStep), 1e-3f);
    scene.steps(1);
    EXPECT_NEAR(b.body.velocity().x, 10.0f * (1.0f - kStep) * (1.0f - kStep), 1e-3f);
}

TEST(Rigidbodies, ATeleportMovesAndStopsADynamicBodyAndMovesAKinematicOne) {
    PhysicsTestScene scene;
    FloatingBody moving(scene);
    SceneObject& carried = scene.object("Carried", {5.0f, 5.0f, 0.0f});
    carried.add_component<Rigidbody>().is_kinematic = true;
    carried.add_component<BoxCollider>();
    scene.steps(1);
    // The body has to be moving before the teleport, or the check that it stops would pass by
    // itself.
    moving.body.set_velocity({4.0f, 0.0f, 0.0f});
    scene.steps(5);

    moving.object.transform().set_position({-20.0f, 3.0f, 7.0f});
    // The transform is set first and the engine told afterwards, so the new pose is in place when
    // physics hears of it.
    scene.engine.notify_teleport(moving.object);
    carried.transform().set_position({20.0f, 3.0f, 7.0f});
    scene.engine.notify_teleport(carried);
    EXPECT_EQ(moving.body.velocity(), Vec3::zero());
    // At its old 4 m/s the body would drift 0.24 m in these steps, which the exact comparison
    // below would catch.
    scene.steps(3);
    EXPECT_EQ(moving.object.transform().position(), (Vec3{-20.0f, 3.0f, 7.0f}));
    EXPECT_EQ(carried.transform().position(), (Vec3{20.0f, 3.0f, 7.0f}));
    // Asks the body rather than the transform, so the simulation's own pose is checked too.
    EXPECT_NEAR(moving.body.world_center_of_mass().x, -20.0f, 1e-5f);
}

TEST(Rigidbodies, ABodyRestsOnAStaticColliderAndFollowsItsTransformWhenMovedByCode) {
    PhysicsTestScene scene;
    scene.ground();
    SceneObject& crate = scene.object("Crate", {0.0f, 2.0f, 0.0f});
    auto& body = crate.add_component<Rigidbody>();
    crate.add_component<BoxCollider>();
    scene.steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    body.set_velocity({0.0f, 0.0f, 0.0f});
    // No teleport is announced here: setting the transform alone must be enough for the simulation
    // to follow. The height of 0.6 leaves a small gap above the ground, so no overlap pushes the
    // crate aside.
    crate.transform().set_position({10.0f, 0.6f, 0.0f});
    scene.steps(1);
    EXPECT_NEAR(crate.transform().position().x, 10.0f, 1e-3f);
}

TEST(Rigidbodies, DeactivationTakesTheBodyOutOfTheWorldAndReactivationPutsItBack) {
    PhysicsTestScene scene;
    FloatingBody b(scene);
    scene.steps(1);
    EXPECT_EQ(scene.world.collision_object_count(), 1);
    EXPECT_TRUE(b.body.is_simulated());
    b.object.set_active(false);
    // The body leaves the world at once, without waiting for a step.
    EXPECT_EQ(scene.world.collision_object_count(), 0);
    EXPECT_FALSE(b.body.is_simulated());
    b.object.set_active(true);
    scene.steps(1);
    EXPECT_EQ(scene.world.collision_object_count(), 1);
    // 100 on 2 kg gives 50 m/s, or 1 m in a single step, which shows that the body is simulated
    // again and not merely counted.
    b.body.add_force({0.0f, 0.0f, 100.0f}, ForceMode::kImpulse);
    scene.steps(1);
    EXPECT_GT(b.object.transform().position().z, 0.5f);
}

TEST(Rigidbodies, ChildCollidersJoinTheBodyAboveThem) {
    PhysicsTestScene scene;
    scene.ground();
    SceneObject& cart = scene.object("Cart", {0.0f, 3.0f, 0.0f});
    cart.add_component<Rigidbody>();
    // The cart has no collider of its own and rests on its two children. Both reach 0.5 below
    // their centres and sit equally far out, so the cart should come down level.
    SceneObject& left = scene.object("Left", {-2.0f, 0.0f, 0.0f}, &cart);
    left.add_component<BoxCollider>();
    SceneObject& right = scene.object("Right", {2.0f, 0.0f, 0.0f}, &cart);
    right.add_component<SphereCollider>();
    scene.steps(150);
    EXPECT_EQ(scene.world.collision_object_count(), 2) << "the ground and one compound body";
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.06f);
    EXPECT_NEAR(right.transform().position().y, 0.5f, 0.06f);
}

// The levels' physics step against 60 frames a second: 0, 1 or 2 steps a frame.
constexpr float kLevelStep = 0.0334f;
// Two frames last 0.0333 s, slightly less than a step, so steps come about every other frame and
// now and then one frame later.
constexpr float kFrame = 1.0f / 60.0f;

// Where the body's transform (the simulation's pose) stood when a trigger first saw it.
class EntryProbe : public Component {
public:
    float seen_x = 0.0f;
    // Keeps a later enter from overwriting the first position.
    bool seen = false;
    void on_trigger_enter(SceneObject& other) override {
        if (!seen) {
            // Reads the stepped position and not render_position, because the test is about the
            // pose that triggers see.
            seen_x = other.transform().position().x;
            seen = true;
        }
    }
};

TEST(InterpolatedBodies, AreDrawnAdvancingEvenlyEveryFrameWhileTriggersSeeTheSteppedPose) {
    for (const float speed : {10.0f, 20.0f}) {
        SCOPED_TRACE(::testing::Message() << speed << " m/s");
        PhysicsTestScene scene;
        // Replaces the kStep set by the scene's constructor; from here run_frame is called
        // directly, as steps() would use the wrong frame time.
        scene.engine.time().set_physics_step(kLevelStep);
        FloatingBody b(scene, {0.0f, 5.0f, 0.0f});
        b.body.interpolate = true;
        SceneObject& mesh = scene.object("Mesh", {0.0f, 1.0f, 0.0f}, &b.object);
        SceneObject& gate = scene.object("Gate", {14.0f, 5.0f, 0.0f});
        auto& zone = gate.add_component<BoxCollider>();
        zone.is_trigger = true;
        auto& probe = gate.add_component<EntryProbe>();
        scene.engine.run_frame(kFrame);
        b.body.set_velocity({speed, 0.0f, 0.0f});
        // About three physics steps pass here, so the drawn motion has settled before it is
        // measured.
        for (int i = 0; i < 6; ++i) {
            scene.engine.run_frame(kFrame);
        }
        // One frame covers 0.167 m at 10 m/s and 0.333 m at 20 m/s; the drawn advance may differ
        // from that by 2 percent.
        const float per_frame = speed * kFrame;
        float drawn = b.object.transform().render_position().x;
        float drawn_child = mesh.transform().render_position().x;
        float stepped = b.object.transform().position().x;
        int frames_without_a_step = 0;
        for (int i = 0; i < 120; ++i) {
            scene.engine.run_frame(kFrame);
            const float now_drawn = b.object.transform().render_position().x;
            const float now_child = mesh.transform().render_position().x;
            const float now_stepped = b.object.transform().position().x;
            // Stops at the first uneven frame, as the frames after it would only repeat the
            // failure.
            ASSERT_NEAR(now_drawn - drawn, per_frame, per_frame * 0.02f) << "frame " << i;
            ASSERT_NEAR(now_child - drawn_child, per_frame, per_frame * 0.02f) << "frame " << i;
            // The child is 1 m above a body at height 5, and its drawn pose must keep that offset.
            EXPECT_NEAR(mesh.transform().render_position().y, 6.0f, 1e-4f);
            // Exact equality is meant: between steps the transform is not written, so it holds the
            // very same value.
            if (now_stepped == stepped) {
                ++frames_without_a_step;
            }
            drawn = now_drawn;
            drawn_child = now_child;
            stepped = now_stepped;
        }
        // If the transform moved on every frame, even drawing would say nothing about
        // interpolation.
        EXPECT_GT(frames_without_a_step, 0) << "the transform itself still moves by steps";
        // The position below means something only if the gate was entered; even at 10 m/s the body
        // covers over 20 m and passes it.
        ASSERT_TRUE(probe.seen);
        // Boxes of side 1 overlap once the body is within 1 m of the gate's centre; the overlap
        // is found by the step after the one that made it.
        EXPECT_GE(probe.seen_x, 13.0f);
        // At 10 m/s a step covers 0.334 m, so the limit is about 13.67; at 20 m/s it is about
        // 14.34.
        EXPECT_LE(probe.seen_x, 13.0f + 2.0f * speed * kLevelStep + 1e-3f);
    }
}

TEST(InterpolatedBodies, AreDrawnWhereCodePutsThemAtRestAndAsSteppedWhenNotInterpolating) {
    PhysicsTestScene scene;
    scene.engine.time().set_physics_step(kLevelStep);
    FloatingBody smooth(scene, {0.0f, 5.0f, 0.0f});
    smooth.body.interpolate = true;
    // Set 10 m aside along z, so the two bodies run in parallel without touching.
    FloatingBody plain(scene, {0.0f, 5.0f, 10.0f});
    scene.engine.run_frame(kFrame);
    smooth.body.set_velocity({10.0f, 0.0f, 0.0f});
    plain.body.set_velocity({10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        scene.engine.run_frame(kFrame);
        EXPECT_EQ(plain.object.transform().render_position(), plain.object.transform().position());
        // The first frames are skipped until there is motion to draw between; after that the drawn
        // pose trails the simulated one.
        if (i >= 3) {
            EXPECT_LT(smooth.object.transform().render_position().x,
                      smooth.object.transform().position().x);
        }
    }
    // The body is near x = 3 by now, so a pose still blended with the old one would be drawn far
    // to the right of -50.
    smooth.object.transform().set_position({-50.0f, 5.0f, 0.0f});
    EXPECT_EQ(smooth.object.transform().render_position(), (Vec3{-50.0f, 5.0f, 0.0f}))
        << "drawn where code put it at once";
    for (int i = 0; i < 3; ++i) {
        scene.engine.run_frame(kFrame);
        EXPECT_GT(smooth.object.transform().render_position().x, -50.0f - 1e-3f)
            << "not swept back from where it was";
        // Three frames at 10 m/s cover only 0.5 m, so the body must still be drawn left of -49.
        EXPECT_LT(smooth.object.transform().render_position().x, -49.0f);
    }
    smooth.body.set_velocity(Vec3::zero());
    // These frames give the drawn pose time to catch up with the stopped body; only then can the
    // two be compared exactly.
    for (int i = 0; i < 4; ++i) {
        scene.engine.run_frame(kFrame);
    }
    const Vec3 rest = smooth.object.transform().position();
    for (int i = 0; i < 4; ++i) {
        scene.engine.run_frame(kFrame);
        EXPECT_EQ(smooth.object.transform().render_position(), rest) << "at rest, drawn at rest";
    }
    // Once the body is disabled, the transform set by code must be drawn as it is, with no earlier
    // pose left over it.
    smooth.body.set_enabled(false);
    smooth.object.transform().set_position({7.0f, 5.0f, 0.0f});
    scene.engine.run_frame(kFrame);
    EXPECT_EQ(smooth.object.transform().render_position(), (Vec3{7.0f, 5.0f, 0.0f}));
}

TEST(Rigidbodies, APhysicsComponentWithoutAWorldSaysSo) {
    Engine engine;
    // Attached before the component is added, because the message is logged while the component is
    // being enabled.
    LogRecorder recorder(engine.log());
    engine.create_object("Crate").add_component<Rigidbody>();
    // Stops the test when nothing was logged, since front() needs at least one line.
    ASSERT_FALSE(recorder.lines().empty());
    EXPECT_NE(recorder.lines().front().find("Rigidbody.on_enable on Crate: no physics world"),
              std::string::npos)
        << recorder.lines().front();
}

}  // namespace
}  // namespace platform::testing
