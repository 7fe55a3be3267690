// The helicopter package: look-at and checkpoints.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/packages/helicopter/checkpoint_events.h"
#include "platform/packages/helicopter/helicopter_checkpoints.h"
#include "platform/packages/helicopter/helicopter_look_at.h"

namespace platform {
namespace {

// These tests run the helicopter's look-at and its checkpoint sequence in small scenes with real
// engine frames. A checkpoint is reported by raising an event on the engine with the object that
// was reached; a controller that is enabled compares it with the checkpoint it is waiting for and
// hands the next one to the look-at as its target. The look-at turns its own object only as frames
// run, whereas the target changes as soon as the event is raised, so the checkpoint tests need no
// frames.
constexpr float kFrame = 1.0f / 30.0f;

// A dot product above 0.9999 means within about 0.8 degrees. With the turn speed left alone one
// frame is enough to face the target, and the second position, 10 m below and 20 m behind, needs
// pitch as well as yaw.
TEST(HelicopterLookAt, AimsAtItsTargetAndFollowsItWhenItMoves) {
    Engine engine;
    SceneObject& arrow = engine.create_object("HeliArrow");
    arrow.transform().set_position({0.0f, 10.0f, 0.0f});
    auto& look = arrow.add_component<HelicopterLookAt>();
    SceneObject& bay = engine.create_object("Bay");
    bay.transform().set_position({30.0f, 10.0f, 0.0f});
    look.set_target(&bay);
    engine.run_frame(kFrame);
    EXPECT_GT(dot(arrow.transform().forward(), Vec3::right()), 0.9999f);
    bay.transform().set_position({0.0f, 0.0f, -20.0f});
    engine.run_frame(kFrame);
    EXPECT_GT(dot(arrow.transform().forward(), Vec3{0.0f, -10.0f, -20.0f}.normalized()), 0.9999f);
}

// At 90 degrees a second, 15 frames of 1/30 s turn it 45 degrees. The next 30 frames could turn it
// 90 more, but only 45 remain, so it must stop on the target without passing it.
TEST(HelicopterLookAt, ATurnSpeedTurnsItGradually) {
    Engine engine;
    SceneObject& arrow = engine.create_object("HeliArrow");
    auto& look = arrow.add_component<HelicopterLookAt>();
    look.turn_speed = 90.0f;
    SceneObject& bay = engine.create_object("Bay");
    bay.transform().set_position({50.0f, 0.0f, 0.0f});
    look.set_target(&bay);
    for (int i = 0; i < 15; ++i) {
        engine.run_frame(kFrame);
    }
    EXPECT_NEAR(arrow.transform().euler_angles().y, 45.0f, 0.5f);
    for (int i = 0; i < 30; ++i) {
        engine.run_frame(kFrame);
    }
    EXPECT_NEAR(arrow.transform().euler_angles().y, 90.0f, 0.01f);
}

class Checkpoints : public ::testing::Test {
protected:
    Checkpoints() {
        SceneObject& arrow = engine.create_object("HeliArrow");
        look = &arrow.add_component<HelicopterLookAt>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& c = engine.create_object("Checkpoint" + std::to_string(i));
            engine.create_object("Ring", &c);
            points.emplace_back(&c);
        }
        SceneObject& heli = engine.create_object("Helicopter");
        // Kept inactive until its look-at, list and listener are set, so that switching it on,
        // which must aim at the first checkpoint, finds them in place.
        heli.set_active(false);
        controller = &heli.add_component<HelicopterCheckpoints>();
        controller->look_at = look;
        controller->checkpoints = points;
        controller->finished.add_listener([this](const Argument&) { ++finished; });
        heli.set_active(true);
    }

    Engine engine;
    HelicopterLookAt* look = nullptr;
    HelicopterCheckpoints* controller = nullptr;
    std::vector<Handle<SceneObject>> points;
    int finished = 0;
};

TEST_F(Checkpoints, EachCheckpointEventMovesTheTargetToTheNextCheckpoint) {
    EXPECT_EQ(look->target, points[0]);
    CheckpointEvents::raise(engine, *points[0]);
    EXPECT_EQ(look->target, points[1]);
    // A trigger inside the checkpoint counts as the checkpoint.
    CheckpointEvents::raise(engine, points[1]->child(0));
    EXPECT_EQ(look->target, points[2]);
    EXPECT_EQ(finished, 0);
    CheckpointEvents::raise(engine, *points[2]);
    EXPECT_EQ(look->target.get(), nullptr);
    EXPECT_EQ(finished, 1);
    // One past the last index, which is the state of a finished course.
    EXPECT_EQ(controller->current(), 3u);
}

// The second raise names a checkpoint already passed and the stray is in no list; neither may move
// the target on from the second checkpoint.
TEST_F(Checkpoints, AnEarlierOrUnknownCheckpointChangesNothing) {
    CheckpointEvents::raise(engine, *points[0]);
    CheckpointEvents::raise(engine, *points[0]);
    SceneObject& stray = engine.create_object("Stray");
    CheckpointEvents::raise(engine, stray);
    EXPECT_EQ(look->target, points[1]);
}

TEST_F(Checkpoints, ADisabledControllerHearsNothingAndNextCheckpointSkipsOne) {
    controller->set_enabled(false);
    CheckpointEvents::raise(engine, *points[0]);
    EXPECT_EQ(look->target, points[0]);
    // Enabling it again does not replay the event missed meanwhile: the target is still the first
    // checkpoint until the explicit skip.
    controller->set_enabled(true);
    controller->next_checkpoint();
    EXPECT_EQ(look->target, points[1]);
}

TEST(CheckpointEventsChannel, ListenersMayUnsubscribeWhileBeingTold) {
    Engine engine;
    SceneObject& c = engine.create_object("C");
    std::vector<int> heard;
    // Declared ahead of both listeners because the first captures it by reference; it receives its
    // real value before the first raise.
    CheckpointEvents::Subscription second = 0;
    const auto first = CheckpointEvents::subscribe(engine, [&](SceneObject&) {
        heard.push_back(1);
        CheckpointEvents::unsubscribe(engine, second);
    });
    second = CheckpointEvents::subscribe(engine, [&](SceneObject&) { heard.push_back(2); });
    CheckpointEvents::raise(engine, c);
    // The second listener was removed while the same raise was under way, so it must not be called
    // even in that round.
    EXPECT_EQ(heard, std::vector<int>{1});
    CheckpointEvents::unsubscribe(engine, first);
    CheckpointEvents::raise(engine, c);
    EXPECT_EQ(heard, std::vector<int>{1});
}

}  // namespace
}  // namespace platform
