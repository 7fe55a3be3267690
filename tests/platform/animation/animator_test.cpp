// The Animator: boolean parameters, states that play clips, and transitions between them.

#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Fixture for the controller tests. The constructor writes two clips and the showcase controller,
// animator() puts that controller on a Truck, and the tests then alternate set_bool() with
// frames(), since transitions are taken as frames run. height() reads the local y that the clips
// drive, so a test can check how far a clip has played as well as which state is current.
class AnimatorTest : public AnimationTest {
protected:
    AnimatorTest() {
        write("animations/truck_idle.json", R"({"curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}]}]})");
        // Show climbs from 0 to 4 in one second, so the height is four times the seconds played.
        // The idle clip has a single key at 0, which puts the truck back on the ground when Idle
        // is entered again.
        write("animations/truck_show.json", R"({"curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 4, 0]}]}]})");
        // Still names no clip, which is legal. The "*" transition matches whatever state is
        // current, so clearing Button leads back to Idle from Show or Still.
        write("animators/showcase.json", R"({"parameters": {"Button": false, "Spin": false},
            "states": [{"name": "Idle", "clip": "truck_idle"}, {"name": "Show", "clip": "truck_show"},
                       {"name": "Still"}],
            "transitions": [{"from": "Idle", "to": "Show", "when": {"Button": true}},
                            {"from": "Show", "to": "Still", "when": {"Button": true, "Spin": true}},
                            {"from": "*", "to": "Idle", "when": {"Button": false}}]})");
    }
    Animator& animator(const std::string& controller = "showcase") {
        SceneObject& o = rig("Truck");
        Animator& a = o.add_component<Animator>();
        // The name has to be set before set_active(true): the controller file is read during
        // activation, which is why BadController finds its log line as soon as this helper
        // returns.
        a.controller = controller;
        o.set_active(true);
        return a;
    }
    float height(const Animator& a) { return a.transform().local_position().y; }
};

// No frame is run here, so the start state and the parameter defaults must be in place once the
// object is active. Without a "start" key the first listed state is used.
TEST_F(AnimatorTest, StartsInTheFirstStateWithTheFilesParameters) {
    Animator& a = animator();
    EXPECT_EQ(a.current_state(), "Idle");
    EXPECT_FALSE(a.get_bool("Button"));
    EXPECT_TRUE(a.has_parameter("Spin"));
}

TEST_F(AnimatorTest, ABoolParameterMovesItToTheNextState) {
    Animator& a = animator();
    frames(1);
    a.set_bool("Button", true);
    frames(3);
    EXPECT_EQ(a.current_state(), "Show");
    // Height 2 is half of the 0 to 4 climb, so half a second of the Show clip has played.
    EXPECT_FLOAT_EQ(height(a), 2.0f);
    a.set_bool("Button", false);
    frames(1);
    EXPECT_EQ(a.current_state(), "Idle");
    EXPECT_FLOAT_EQ(height(a), 0.0f);
}

// Spin alone satisfies no transition that leaves Idle, so the state must hold until Button is set
// as well.
TEST_F(AnimatorTest, EveryConditionMustHold) {
    Animator& a = animator();
    a.set_bool("Spin", true);
    frames(1);
    EXPECT_EQ(a.current_state(), "Idle");
    a.set_bool("Button", true);
    frames(1);
    // Both parameters are now true, so the Show to Still conditions already hold, yet the animator
    // stops at Show. At most one transition is taken in a frame, and Still is reached in the next
    // one.
    EXPECT_EQ(a.current_state(), "Show");
    frames(1);
    EXPECT_EQ(a.current_state(), "Still");
    EXPECT_FALSE(a.player().playing());
}

// Go stays true throughout, so the "*" transition matches on every frame while Bob is already
// current. If it entered Bob again each time, the clip would keep returning to its start and the
// height would never reach 0.5.
TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
    write("animations/bob.json", R"({"wrap": "loop", "curves": [{"property": "position",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]})");
    write("animators/bob.json",
          R"({"parameters": {"Go": true}, "states": [{"name": "Bob", "clip": "bob"}],
        "transitions": [{"from": "*", "to": "Bob", "when": {"Go": true}}]})");
    Animator& a = animator("bob");
    frames(3);
    EXPECT_FLOAT_EQ(height(a), 0.5f);
}

// Parameter names are case sensitive: "button" is not "Button". An unknown name reads as false,
// and repeated use adds no second log line, so a script that sets it each frame does not flood the
// log.
TEST_F(AnimatorTest, AnUnknownParameterIsReportedOnce) {
    Animator& a = animator();
    a.set_bool("button", true);
    a.set_bool("button", true);
    EXPECT_FALSE(a.get_bool("button"));
    EXPECT_EQ(log.count("Animator on Truck has no parameter \"button\" in controller showcase"),
              1u);
}

struct BadControllerCase {
    const char* name;
    const char* text;
    const char* error;
};

// AnimatorTest already brings in ::testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base.
class BadController : public AnimatorTest,
                      public ::testing::WithParamInterface<BadControllerCase> {};

TEST_P(BadController, IsReportedAndLeavesTheAnimatorIdle) {
    write("animators/bad.json", GetParam().text);
    Animator& a = animator("bad");
    // Exactly one line is expected, and the assertion is fatal because the checks below index
    // lines()[0].
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Animator on Truck: controller "), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(GetParam().error), std::string::npos) << log.lines()[0];
    EXPECT_EQ(a.current_state(), "");
    // With no state loaded the animator must still get through its updates; these frames pass if
    // they finish without a crash or an exception.
    frames(2);
}

// Each text breaks a single rule, and error is a fragment of the expected message. Most states
// omit "clip" so that the missing-clip check cannot fire ahead of the rule being tested.
INSTANTIATE_TEST_SUITE_P(
    Table, BadController,
    ::testing::Values(
        BadControllerCase{"no_states", R"({"states": []})", "at least one state"},
        BadControllerCase{"missing_clip", R"({"states": [{"name": "A", "clip": "nope"}]})",
                          "states[0]: clip \"nope\": no file"},
        BadControllerCase{"two_states_of_one_name", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                          "a second state named \"A\""},
        BadControllerCase{"unknown_start", R"({"states": [{"name": "A"}], "start": "B"})",
                          "start: \"B\" is not one of the states"},
        BadControllerCase{
            "unknown_target_state",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C"}]})",
            "\"C\" is not one of the states"},
        BadControllerCase{
            "unknown_parameter",
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"X": true}}]})",
            "\"X\" is not one of the parameters"},
        BadControllerCase{"parameter_not_a_bool",
                          R"({"parameters": {"B": 1}, "states": [{"name": "A"}]})",
                          "must be true or false"},
        BadControllerCase{"unknown_key", R"({"states": [{"name": "A"}], "layers": 2})",
                          "unknown key \"layers\""},
        BadControllerCase{"repeated_key",
                          R"({"states": [{"name": "A"}], "states": [{"name": "B"}]})",
                          "key \"states\" appears twice"},
        BadControllerCase{"repeated_parameter",
                          R"({"parameters": {"B": true, "B": false}, "states": [{"name": "A"}]})",
                          "parameters: key \"B\" appears twice"},
        BadControllerCase{"unknown_state_key", R"({"states": [{"name": "A", "speed": 2}]})",
                          "states[0]: unknown key \"speed\""}),
    test_support::CaseName{});

// Adding an Animation to an engine without the animation system logs the missing call and does not
// throw. Installing afterwards is still accepted, but a second install is a std::logic_error.
TEST(AnimationInstall, AnAnimationWithoutTheSystemSaysSo) {
    Engine engine;
    LogRecorder log(engine.log());
    engine.create_object("Gate").add_component<Animation>();
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("install_animation(engine) was not called"), std::string::npos);
    install_animation(engine);
    EXPECT_THROW(install_animation(engine), std::logic_error);
}

}  // namespace
}  // namespace platform
