// The Animation component: clips played by name, the default clip, wrap modes, the enabled
// flag, colours, and events that call operations by name.

#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/clip_player.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_file.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Runs during static initialisation, before any test, so scene files and add_component_by_name()
// can find the type. Events are matched against these operation names, and the parameter type of
// each method decides which arguments it accepts.
const auto registration = register_component<EventProbe>("EventProbe")
                              .operation("ping", &EventProbe::ping)
                              .operation("count", &EventProbe::count)
                              .operation("weigh", &EventProbe::weigh)
                              .operation("say", &EventProbe::say)
                              .operation("halt", &EventProbe::halt);

// Moves the child "Arm" from x 0 to x 10 over one second.
std::string slide(const char* wrap) {
    // Values between the two keys are linear, so x is ten times the clip time: 5 at 0.5 s and 7.5
    // at 0.75 s.
    return std::string(R"({"wrap": ")") + wrap +
           R"(", "curves": [{"path": "Arm", "property": "position",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]})";
}

// Since the first frame poses time 0, frame n poses (n - 1) * 0.25 s. Six frames give 1.25 s: a
// loop is then at 0.25 and x is 2.5, while a ping-pong is on its way back at 0.75 and x is 7.5.
struct WrapCase {
    const char* name;
    const char* wrap;
    int frames;  // of 0.25 s; the first poses time 0
    float x;
    bool playing;
};

// AnimationTest is a plain fixture, so the parameter comes in through WithParamInterface.
class WrapModes : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModes, PoseTheChildAtTheClipsTime) {
    const WrapCase& c = GetParam();
    // The clip file has to exist before the object is activated, because that is when the
    // component looks for it.
    write("animations/slide.json", slide(c.wrap));
    SceneObject& o = rig();
    Animation& anim = o.add_component<Animation>();
    anim.clip = "slide";
    o.set_active(true);
    frames(c.frames);
    EXPECT_FLOAT_EQ(o.find_child("Arm")->transform().local_position().x, c.x);
    EXPECT_EQ(anim.is_playing(), c.playing);
}

// A "once" clip stops playing on reaching its end at frame 5 and holds x at 10. A ping-pong is
// back at x 0 after 2 s, at frame 9, and keeps playing.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapModes,
    ::testing::Values(WrapCase{"once_start", "once", 1, 0, true},
                      WrapCase{"once_halfway", "once", 3, 5, true},
                      WrapCase{"once_end", "once", 5, 10, false},
                      WrapCase{"once_past_the_end", "once", 8, 10, false},
                      WrapCase{"loop_first_lap", "loop", 4, 7.5f, true},
                      WrapCase{"loop_second_lap", "loop", 6, 2.5f, true},
                      WrapCase{"ping_pong_coming_back", "ping_pong", 6, 7.5f, true},
                      WrapCase{"ping_pong_back_at_start", "ping_pong", 9, 0, true},
                      WrapCase{"ping_pong_going_again", "ping_pong", 10, 2.5f, true}),
    test_support::CaseName{});

class AnimationClips : public AnimationTest {
protected:
    // The two clips mirror each other between 0 and 90 degrees, so both stand at 45 halfway.
    // Neither names a wrap mode, and they play once.
    AnimationClips() {
        write("animations/open.json", R"({"curves": [{"path": "Arm", "property": "rotation",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}]})");
        write("animations/close.json", R"({"curves": [{"path": "Arm", "property": "rotation",
            "keys": [{"time": 0, "value": [0, 0, 90]}, {"time": 1, "value": [0, 0, 0]}]}]})");
    }
    // The default clip "open" is left out of the clips list on purpose: it can be played all the
    // same, and "close" is reachable through the list.
    Animation& barrier(bool automatic) {
        SceneObject& o = rig();
        Animation& anim = o.add_component<Animation>();
        anim.clip = "open";
        anim.clips = {"close"};
        anim.play_automatically = automatic;
        o.set_active(true);
        return anim;
    }
    float roll(const Animation& anim) {
        return anim.object().find_child("Arm")->transform().local_euler_angles().z;
    }
};

TEST_F(AnimationClips, TheDefaultClipPlaysWhenEnabled) {
    Animation& anim = barrier(true);
    EXPECT_TRUE(anim.is_playing("open"));
    // Three frames pose 0, 0.25 and 0.5 s, which is half of the 90 degrees.
    frames(3);
    EXPECT_NEAR(roll(anim), 45.0f, 1e-3f);
}

TEST_F(AnimationClips, WithoutPlayAutomaticallyNothingPlaysUntilAsked) {
    Animation& anim = barrier(false);
    frames(2);
    EXPECT_FALSE(anim.is_playing());
    EXPECT_EQ(anim.current_clip(), "");
    // play() without a name starts the default clip.
    anim.play();
    EXPECT_TRUE(anim.is_playing("open"));
}

TEST_F(AnimationClips, AClipIsPlayedByNameFromItsStart) {
    Animation& anim = barrier(true);
    // Five frames bring "open" to its end at 1 s, so nothing is playing when "close" is asked for.
    frames(5);
    EXPECT_FALSE(anim.is_playing());
    EXPECT_TRUE(anim.play("close"));
    EXPECT_TRUE(anim.is_playing("close"));
    EXPECT_FALSE(anim.is_playing("open"));
    // Playback by name begins at time 0 again, so three frames lead to 0.5 s of "close".
    frames(3);
    EXPECT_NEAR(roll(anim), 45.0f, 1e-3f);
}

TEST_F(AnimationClips, StopLeavesThePoseWhereItIs) {
    Animation& anim = barrier(true);
    frames(3);
    anim.stop();
    frames(3);
    EXPECT_FALSE(anim.is_playing());
    EXPECT_NEAR(roll(anim), 45.0f, 1e-3f);
}

TEST_F(AnimationClips, AClipItDoesNotListIsRefused) {
    Animation& anim = barrier(false);
    // The file exists, so the refusal comes from the clip not being listed and not from a failed
    // load.
    write("animations/wave.json", R"({"curves": []})");
    EXPECT_FALSE(anim.play("wave"));
    EXPECT_FALSE(anim.is_playing());
    EXPECT_TRUE(log.contains("Animation on Barrier has no clip \"wave\""));
}

TEST_F(AnimationClips, ADisabledAnimationHoldsAndRestartsWhenEnabled) {
    Animation& anim = barrier(true);
    frames(3);
    anim.set_enabled(false);
    frames(2);
    EXPECT_NEAR(roll(anim), 45.0f, 1e-3f);
    anim.set_enabled(true);
    // One frame after enabling poses time 0. Had the clip resumed from where it was held, the arm
    // would be at 45 degrees or beyond.
    frames(1);
    EXPECT_NEAR(roll(anim), 0.0f, 1e-3f);
}

TEST_F(AnimationClips, AMissingClipIsReportedWhenTheComponentIsCreated) {
    SceneObject& o = rig();
    Animation& anim = o.add_component<Animation>();
    anim.clips = {"open", "nowhere"};
    o.set_active(true);
    // The report is there before any frame has run, and the good clip "open" adds no line of its
    // own.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Animation on Barrier: clip \"nowhere\": no file "),
              std::string::npos)
        << log.lines()[0];
    // Being listed is not enough: a clip that failed to load cannot be played.
    EXPECT_FALSE(anim.play("nowhere"));
}

TEST_F(AnimationClips, TheAnimateStepUsesScaledTime) {
    Animation& anim = barrier(true);
    engine.time().set_time_scale(0.5f);
    // The two steps after the first pose are worth 0.125 s each, so the clip is at 0.25 s: a
    // quarter of 90 is 22.5.
    frames(3);
    EXPECT_NEAR(roll(anim), 22.5f, 1e-3f);
}

TEST_F(AnimationClips, ColourCurvesDriveTheColourTarget) {
    // The curve has no path, so it acts on the object itself. The first key gives no alpha and
    // counts as 1, which makes alpha 0.75 halfway to 0.5.
    write("animations/blink.json", R"({"wrap": "loop", "curves": [{"property": "color",
        "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0.5]}]}]})");
    SceneObject& o = rig("Timer");
    Swatch& swatch = o.add_component<Swatch>();
    o.add_component<Animation>().clip = "blink";
    o.set_active(true);
    frames(3);
    EXPECT_EQ(swatch.color, (Color{1, 0.5f, 0.5f, 0.75f}));
}

TEST_F(AnimationClips, AMissingChildIsReportedOnce) {
    write("animations/lost.json",
          R"({"wrap": "loop", "length": 1, "curves": [{"path": "Gone", "property": "scale",
        "keys": [{"time": 0, "value": [1, 1, 1]}]}]})");
    SceneObject& o = rig();
    o.add_component<Animation>().clip = "lost";
    o.set_active(true);
    // The looping clip meets the missing child in frame after frame, yet the log must hold a
    // single line.
    frames(6);
    EXPECT_EQ(log.count("Animation on Barrier: clip \"lost\" animates \"Gone\", which is not a "
                        "child of Barrier"),
              1u);
}

class AnimationEvents : public AnimationTest {
protected:
    // Writes a one-second clip around the given events and activates the object; no event has run
    // yet when the probe is returned, so a test can still configure it. The probe is added by its
    // registered name, which also makes the static_cast valid.
    EventProbe& probe_with(const std::string& clip_json, const char* wrap = "loop") {
        write("animations/events.json",
              std::string(R"({"wrap": ")") + wrap + R"(", "length": 1, )" + clip_json + "}");
        SceneObject& o = rig("Truck");
        EventProbe& probe = *static_cast<EventProbe*>(add_component_by_name(o, "EventProbe"));
        animation = &o.add_component<Animation>();
        animation->clip = "events";
        o.set_active(true);
        return probe;
    }
    using Calls = std::vector<std::string>;
    Animation* animation = nullptr;
};

TEST_F(AnimationEvents, CallOperationsByNameAsTheClipPassesThem) {
    EventProbe& probe = probe_with(R"("events": [{"time": 0, "operation": "ping"},
        {"time": 0.5, "operation": "count", "arg": 3}, {"time": 1, "operation": "say", "arg": "end"}])");
    frames(1);
    EXPECT_EQ(probe.calls, (Calls{"ping"}));
    // Takes the clip to exactly 1 s. The event at the end fires, and so does the one at time 0 of
    // the next lap, in that order and within the same frame.
    frames(4);
    EXPECT_EQ(probe.calls, (Calls{"ping", "count(3)", "say(end)", "ping"}));
    frames(4);
    EXPECT_EQ(probe.calls,
              (Calls{"ping", "count(3)", "say(end)", "ping", "count(3)", "say(end)", "ping"}));
}

TEST_F(AnimationEvents, OneLongStepPassesEveryEventInOrder) {
    EventProbe& probe = probe_with(R"("events": [{"time": 0.25, "operation": "count", "arg": 1},
        {"time": 0.75, "operation": "count", "arg": 2}])");
    frames(1);
    // A 2 s step covers two whole laps of the clip, so both events fire twice, lap by lap.
    frames(1, 2.0f);
    EXPECT_EQ(probe.calls, (Calls{"count(1)", "count(2)", "count(1)", "count(2)"}));
}

TEST_F(AnimationEvents, PingPongPassesEventsBothWays) {
    EventProbe& probe = probe_with(R"("events": [{"time": 0.25, "operation": "count", "arg": 1},
        {"time": 1, "operation": "count", "arg": 2}])",
                                   "ping_pong");
    frames(1);
    // Eight steps make 2 s, there and back. The event at 0.25 fires in each direction, but the one
    // at the turning point, 1 s, fires once.
    frames(8);
    EXPECT_EQ(probe.calls, (Calls{"count(1)", "count(2)", "count(1)"}));
}

// A clip far shorter than the precision of the time: every frame passes a capped number of
// events and returns.
TEST_F(AnimationEvents, AClipTooShortForTheTimesPrecisionStillEndsEachFrame) {
    // A step of 0.25 s over a length of 1e-20 s would be about 2.5e19 laps, so walking them one by
    // one would not end.
    for (const char* wrap : {"loop", "ping_pong"}) {
        write("animations/tiny.json",
              std::string(R"({"wrap": ")") + wrap +
                  R"(", "length": 1e-20, "events": [{"time": 0, "operation": "ping"}]})");
        SceneObject& o = rig(std::string("Tiny ") + wrap);
        EventProbe& probe = *static_cast<EventProbe*>(add_component_by_name(o, "EventProbe"));
        Animation& tiny = o.add_component<Animation>();
        tiny.clip = "tiny";
        o.set_active(true);
        frames(3);
        EXPECT_GT(probe.calls.size(), 2u) << wrap;
        // Three frames were run, and the bound leaves room for one call above the cap in each of
        // them.
        EXPECT_LE(probe.calls.size(), 3 * (ClipPlayer::kMaxEventsPerUpdate + 1)) << wrap;
        // Stops this object so that it does not go on playing through the frames of the next wrap
        // mode.
        o.set_active(false);
    }
}

TEST_F(AnimationEvents, AnIntIsPassedToAFloatOperationAndAWrongKindIsReported) {
    EventProbe& probe = probe_with(R"("events": [{"time": 0.25, "operation": "weigh", "arg": 2},
        {"time": 0.5, "operation": "count", "arg": "many"}])",
                                   "once");
    frames(3);
    // The int 2 is widened to float, and std::to_string writes a float with six decimals. The
    // string for count is not converted: the call is left out and logged.
    EXPECT_EQ(probe.calls, (Calls{"weigh(2.000000)"}));
    EXPECT_TRUE(
        log.contains("exception in EventProbe.animation event count on Truck: the operation "
                     "takes int and the event passes string"));
}

TEST_F(AnimationEvents, AnEventWithoutAnOperationToCallIsReported) {
    probe_with(R"("events": [{"time": 0.5, "operation": "OpenGate"}])", "once");
    // The third frame reaches 0.5 s, where the event lies; it must be reported there instead of
    // being dropped silently.
    frames(3);
    EXPECT_TRUE(
        log.contains("Animation on Truck: clip \"events\" has an event \"OpenGate\" and no "
                     "component here has that operation"));
}

TEST_F(AnimationEvents, AnEventThatDisablesTheAnimationEndsTheWalk) {
    EventProbe& probe = probe_with(R"("events": [{"time": 0.25, "operation": "halt"},
        {"time": 0.5, "operation": "ping"}])",
                                   "once");
    // Set after activation but before the first frame, so it is in place when halt() runs.
    probe.disable_on_stop = animation;
    frames(1);
    // This one step spans both events. halt() at 0.25 disables the animation in the middle of it,
    // so the ping at 0.5 must not follow.
    frames(1, 1.0f);
    EXPECT_EQ(probe.calls, (Calls{"halt"}));
}

TEST_F(AnimationEvents, ASceneFileSetsTheClipsAndBindsTheEvents) {
    write("animations/gate.json", R"({"events": [{"time": 0.5, "operation": "ping"}]})");
    write("scenes/gate.json", R"({"objects": [{"id": 1, "name": "Gate", "components": [
        {"id": 2, "type": "EventProbe"},
        {"id": 3, "type": "Animation", "fields": {"clip": "gate", "clips": [], "play_automatically": true}}]}]})");
    // The probe and the animation are created from their type names in the file, so this also
    // covers the registration above. The load has to succeed before the object can be looked up by
    // name.
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/gate.json")));
    frames(3);
    EXPECT_EQ(engine.find("Gate")->get_component<EventProbe>()->calls, (Calls{"ping"}));
}

}  // namespace
}  // namespace platform
