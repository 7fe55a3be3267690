// Running scripts: the command table, frame counts, and what stops a run or fails it.

#include "app/runner/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/services/screen.h"
#include "platform/ui/button.h"
#include "runner_test_support.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

using runner_test::run_script;
using runner_test::TempDir;

// Checks the script runner from two sides. Tests on the in-code fixture build an engine, an output
// stream and a command table, run a parsed script over them, and then read the result and the
// engine's state. Tests that go through run_script see only the exit code and the two output
// streams, with the expected messages kept in parameter tables. On both sides a stopped run and a
// failed expectation are kept apart: the first ends the script with an error, the second is
// counted and the script goes on. The helper here throws on a parse error, so a mistyped script
// cannot pass for an empty one.
Script parsed(const std::string& text) {
    Result<Script> result = parse_script(text);
    if (!result) {
        throw std::invalid_argument(result.error());
    }
    return std::move(result).value();
}

// A runner over an engine whose objects the test makes in code.
class InCodeRunner : public ::testing::Test {
protected:
    // Makes a new frame loop and runner for each call, over the fixture's one engine, output and
    // command table. What a script did to the engine is therefore still there for the next call,
    // while line numbers start again at 1.
    ScriptResult run(const std::string& text, int fps = 60) {
        FrameLoop frames(engine, {.fps = fps});
        ScriptRunner runner(frames, writer, commands);
        return runner.run(parsed(text));
    }

    Engine engine;
    // Must stay above the writer: members are initialised in the order they are declared, and the
    // writer is built from this stream.
    std::ostringstream out;
    LineWriter writer{out};
    // The fixture's own table, so a test can add commands to it before it calls run().
    ScriptCommands commands = ScriptCommands::builtin();
};

// The time is kept as text because it goes into the script as written; the frames are the whole
// number the runner must step for it.
struct AdvanceCase {
    const char* name;
    int fps;
    const char* seconds;
    std::uint64_t frames;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AdvanceFrames : public InCodeRunner, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceFrames, RunsWholeFramesCoveringTheTime) {
    const ScriptResult result = run(std::string("advance ") + GetParam().seconds, GetParam().fps);
    // An assertion, because the frame count of a run that stopped early says nothing about
    // rounding.
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(engine.time().frame_count(), GetParam().frames);
    // The clock shows the frames that ran, not the seconds asked for: 0.01 at 60 fps runs one
    // frame, so about 0.0167 is expected. The cast keeps the division out of whole numbers, where
    // 1 / 60 would be 0.
    EXPECT_NEAR(engine.time().real_time(), static_cast<double>(GetParam().frames) / GetParam().fps,
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(Steps, AdvanceFrames,
                         ::testing::Values(AdvanceCase{"one_second_at_60", 60, "1", 60},
                                           AdvanceCase{"a_tenth_at_60", 60, "0.1", 6},
                                           AdvanceCase{"under_a_frame_is_one_frame", 60, "0.01", 1},
                                           AdvanceCase{"half_a_second_at_30", 30, "0.5", 15},
                                           AdvanceCase{"one_and_a_half_frames_at_1000", 1000,
                                                       "0.0015", 2},
                                           AdvanceCase{"zero", 60, "0", 0}),
                         test_support::CaseName{});

TEST_F(InCodeRunner, AdvanceCountsUnscaledTime) {
    // At a quarter speed, 2 seconds of real time are still 2 x 60 = 120 frames. Counting scaled
    // time instead would take 480 frames to cover them.
    engine.time().set_time_scale(0.25f);
    ASSERT_EQ(run("advance 2").error, "");
    EXPECT_EQ(engine.time().frame_count(), 120u);
}

// Keeps the name, not the path, of each object the engine reports as teleported, in the order of
// the reports.
class TeleportRecorder : public EngineSystem {
public:
    void on_teleport(SceneObject& object) override { moved.push_back(object.name()); }
    std::vector<std::string> moved;
};

TEST_F(InCodeRunner, PlaceMovesInTheWorldAndTellsTheSystems) {
    // The engine takes ownership of the recorder; the reference is kept only to read the names
    // back after the run.
    auto& recorder = engine.add_system(std::make_unique<TeleportRecorder>());
    SceneObject& yard = engine.create_object("Yard");
    // The parent stands away from the origin so that world and local coordinates differ. Placing
    // the truck at world x = 1 must leave it at local x = 1 - 100 = -99, which a command that
    // wrote local coordinates would miss.
    yard.transform().set_position({100.0f, 0.0f, 0.0f});
    SceneObject& truck = engine.create_object("Truck", &yard);

    ASSERT_EQ(run("place Yard/Truck 1 2 3 90").error, "");
    // One entry: the placed object is reported once, and its parent, which did not move, is not
    // reported.
    EXPECT_EQ(recorder.moved, std::vector<std::string>{"Truck"});
    const Vec3 p = truck.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_NEAR(truck.transform().local_position().x, -99.0f, 1e-3f);
    EXPECT_NEAR(truck.transform().euler_angles().y, 90.0f, 1e-3f);
}

// The runtime's services: a screen, and a video player that a press skips.
class RuntimeRunner : public InCodeRunner {
protected:
    // The engine is a member of the base class, so it is already built when this body runs, and
    // the services are in place before the test starts.
    RuntimeRunner() { install_runtime(engine); }
};

// Three pointers try one button. Pointer 0 goes down at 700, 350 and up at 650, 320, both inside
// the box, which makes the one click. Pointer 2 presses at y = 100, under the box's lower edge at
// 300. Pointer 1 presses inside at 790, 390 but is moved to 100, 100 before it is released, so its
// press must not count.
TEST_F(RuntimeRunner, PointerLinesPressWhereTheyPointOnTheScreenTheyAreGiven) {
    Canvas& canvas = test::make_canvas(engine, {400.0f, 200.0f});
    // The box is given in canvas units. The screen set by the script is twice the canvas on each
    // side, so x runs from 300 x 2 = 600 to 400 x 2 = 800, and y from 150 x 2 = 300 to 200 x 2 =
    // 400.
    SceneObject& box =
        test::make_box(engine, canvas.object(), "Play", {300.0f, 150.0f}, {100.0f, 50.0f});
    int clicks = 0;
    box.add_component<Button>().on_click().add_listener([&clicks](const Argument&) { ++clicks; });

    // At 800 x 400 the box covers 600..800 x 300..400 of the screen.
    ASSERT_EQ(run("set resolution 800 400\n"
                  "pointer down 0 700 350\n"
                  "frames 1\n"
                  "pointer move 0 650 320\n"
                  "pointer up 0 650 320\n"
                  "pointer down 2 700 100\n"
                  "pointer up 2 700 100\n"
                  "pointer down 1 790 390\n"
                  "pointer move 1 100 100\n"
                  "pointer up 1 100 100\n")
                  .error,
              "");
    // The script's resolution line has to reach the screen service, since the pointer lines after
    // it are given in pixels of that screen.
    EXPECT_EQ(Screen::of(engine).width(), 800);
    EXPECT_EQ(Screen::of(engine).height(), 400);
    EXPECT_EQ(clicks, 1) << "one press and release over the box; one below it, one dragged off";
}

TEST_F(InCodeRunner, AddedCommandsRunWithTheWordsAfterTheirName) {
    std::vector<std::string> seen;
    // The name is two words, and the arguments start after both. The numbers are the fewest and
    // the most arguments allowed; the usage text comes back in the error when a line has too few.
    // The lambda refers to a local of this test, so the command must not run once the test body
    // has ended.
    commands.add("expect convoy", {"SIZE [NAME]", 1, 2,
                                   [&](ScriptRunner& runner, const std::vector<std::string>& args) {
                                       // Overwritten by each call, so after the script it holds
                                       // the words of the second line, not of the first.
                                       seen = args;
                                       runner.expect(args[0] == "3", "convoy of " + args[0]);
                                   }});
    const ScriptResult result = run("expect convoy 3 Alpha\nexpect convoy 4\nexpect int x 1");
    EXPECT_EQ(seen, (std::vector<std::string>{"4"}));
    EXPECT_EQ(result.passed, 1);
    EXPECT_EQ(result.failed, 2);
    EXPECT_NE(out.str().find("FAIL script:2: convoy of 4\n"), std::string::npos) << out.str();
    // With no argument the line is turned down before the command's function is called. This is an
    // error that stops the run, not a failed expectation.
    EXPECT_EQ(run("expect convoy").error,
              "script:1: expect convoy: expected SIZE [NAME], found 0 arguments");
}

TEST_F(InCodeRunner, ACommandNameIsRegisteredOnce) {
    // The same harmless command goes into every call below, so the name alone decides whether it
    // is accepted. "frames" is taken by a built-in command, and three words are more than a name
    // may have.
    const ScriptCommand nothing{"", 0, 0, [](ScriptRunner&, const std::vector<std::string>&) {}};
    EXPECT_THROW(commands.add("frames", nothing), std::logic_error);
    EXPECT_THROW(commands.add("three word name", nothing), std::logic_error);
    EXPECT_TRUE(commands.add("wait", nothing));
    EXPECT_THROW(commands.add("wait", nothing), std::logic_error);
}

TEST_F(InCodeRunner, ExpectLogMovesPastTheMatchedLineOnly) {
    // Written before the runner exists, so it must stay out of what the runner sees. This is why
    // the test builds its own runner instead of calling run(), which would make one only after all
    // the lines were logged.
    engine.log().write("before the runner");
    FrameLoop frames(engine, {.fps = 60});
    ScriptRunner runner(frames, writer, commands);
    engine.log().write("convoy left");
    engine.log().write("bridge crossed");
    engine.log().write("convoy left");
    // The search starts after the last match. "bridge crossed" matches the second of the three
    // lines, so "convoy left" can only match the third. Nothing is left after that: the no-log
    // line passes and the last line fails, which gives 4 passed and 1 failed.
    const ScriptResult result =
        runner.run(parsed("expect no-log \"before the runner\"\n"
                          "expect log \"bridge crossed\"\n"
                          "expect log \"convoy left\"\n"  // the third line
                          "expect no-log \"convoy left\"\n"
                          "expect log \"bridge crossed\"\n"));  // already passed
    EXPECT_EQ(result.passed, 4);
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(out.str().find("FAIL script:5: expected a log line \"bridge crossed\"; nothing was "
                             "logged since the last match"),
              std::string::npos)
        << out.str();
}

// A long scripted run keeps the lines since the last match, not every line it has seen.
TEST_F(InCodeRunner, LinesBeforeTheLastMatchAreNotKept) {
    FrameLoop frames(engine, {.fps = 60});
    ScriptRunner runner(frames, writer, commands);
    for (int i = 0; i < 1000; ++i) {
        engine.log().write("load " + std::to_string(i));
    }
    engine.log().write("loaded");
    engine.log().write("after");
    // Matching "loaded" lets go of that line and the 1000 before it. "load 5" is then not found
    // although it was logged, and matching "after" leaves nothing to keep.
    const ScriptResult result =
        runner.run(parsed("expect log \"loaded\"\n"
                          "expect no-log \"load 5\"\n"
                          "expect log \"after\"\n"));
    EXPECT_EQ(result.passed, 3);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(runner.retained_log_lines(), 0u);
    engine.log().write("later");
    // The runner still records after run() has returned, and its cursor stays valid although the
    // lines before it were dropped.
    EXPECT_EQ(runner.log_lines_from(runner.log_cursor()), std::vector<std::string>{"later"});
}

// Lines that stop the run: exit 2, the message on err, and nothing after it runs.
struct StopCase {
    const char* name;
    // Runs as the second line of the script, which is why the expected errors begin with
    // "script:2:".
    const char* script;
    const char* error;
};

class ScriptStops : public ::testing::TestWithParam<StopCase> {};

// A good line goes before the bad one to fix its line number, and a line that would log goes after
// it to show whether the run went on.
TEST_P(ScriptStops, AtTheBadLine) {
    TempDir dir;
    const auto result = run_script(dir, std::string("frames 1\n") + GetParam().script +
                                            "\ncall Probe TestProbe say \"after the stop\"\n");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, std::string(GetParam().error) + "\n");
    EXPECT_EQ(result.out.find("after the stop"), std::string::npos);
    // The summary line has a space after "script:", while positions such as "script:2:" have none,
    // so this finds only a summary. A stopped run prints no counts.
    EXPECT_EQ(result.out.find("script: "), std::string::npos) << result.out;
}

// The messages are compared whole, so they change with what they list: a new expect command
// belongs in the UnknownExpectation text, and a new TestProbe operation in the UnknownOperation
// text. Object paths and the scene name come from the test scene. Columns count from 1: in the
// MissingQuote line, "expect log " takes 11 characters, so the quote is in column 12.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptStops,
    ::testing::Values(
        StopCase{"UnknownCommand", "jump 3", "script:2: unknown command \"jump\""},
        StopCase{"UnknownExpectation", "expect colour Title red",
                 "script:2: unknown command \"expect colour\" (expect takes one of: absent, "
                 "active, constant, field, float, focus, inactive, int, log, no-log, position, "
                 "refresh-rate, resolution, scene, string, text, timescale)"},
        StopCase{"BadCount", "frames x",
                 "script:2: frames: expected a count of 0 or more, found \"x\""},
        StopCase{"BadNumber", "set float volume 0.5.1",
                 "script:2: set float: expected a number, found \"0.5.1\""},
        StopCase{"NotFinite", "advance inf",
                 "script:2: advance: expected a finite number, found \"inf\""},
        StopCase{"IntOutOfRange", "set int coins 99999999999",
                 "script:2: set int: number out of range for an int: \"99999999999\""},
        StopCase{"MissingPath", "click \"Main Menu/Quit\"",
                 "script:2: click: no object at \"Main Menu/Quit\" in scene \"Runner_Menu\""},
        StopCase{"MissingId", "expect active #99",
                 "script:2: expect active: no object at \"#99\" in scene \"Runner_Menu\""},
        StopCase{"NotAControl", "slide \"Main Menu/Title\" 1",
                 "script:2: slide: \"Main Menu/Title\" has no slider"},
        StopCase{"NoText", "expect text Probe hello",
                 "script:2: expect text: \"Probe\" shows no text"},
        StopCase{
            "UnknownKey", "key Fly",
            "script:2: key: unknown key name \"Fly\" (names are like Escape, Enter, Space, Up, "
            "A, 0, LeftShift)"},
        StopCase{"MissingQuote", "expect log \"play pressed",
                 "script:2: missing closing quote for the string starting in column 12"},
        StopCase{"TooFewArguments", "place Truck 1 2",
                 "script:2: place: expected PATH X Y Z [YAW], found 3 arguments"},
        StopCase{"ToggleWord", "toggle \"Main Menu/Sound\" maybe",
                 "script:2: toggle: expected on or off, found \"maybe\""},
        StopCase{"StickRange", "stick Joystick 2 0",
                 "script:2: stick: a deflection is -1 to 1 on each axis, found 2 0"},
        StopCase{"UnknownAxis", "axis Sideways 1",
                 "script:2: axis: expected Throttle, Brake or Steer, found Sideways"},
        StopCase{"AxisRange", "axis Throttle -0.5",
                 "script:2: axis: Throttle goes from 0 to 1, not -0.5"},
        StopCase{"UnknownType", "call Probe Radio say hi",
                 "script:2: call: no component type is registered as \"Radio\""},
        StopCase{"TypeNotOnObject", "call Truck TestProbe say hi",
                 "script:2: call: \"Truck\" has no TestProbe component"},
        StopCase{
            "UnknownOperation", "call Probe TestProbe dance",
            "script:2: call: TestProbe has no operation \"dance\" (it has say, count_up, skip, "
            "report_value, report_flag, slow_down, hide, report_place_of, report_time, fail, "
            "quit)"},
        StopCase{"OperationArgument", "call Probe TestProbe skip lots",
                 "script:2: call: expected a whole number, found \"lots\""},
        StopCase{"MissingArgument", "call Probe TestProbe skip",
                 "script:2: call: TestProbe.skip takes an argument (int)"},
        StopCase{"ExtraArgument", "call Probe TestProbe count_up 2",
                 "script:2: call: TestProbe.count_up takes no argument, found \"2\""},
        StopCase{"ObjectArgument", "call Probe TestProbe hide Nowhere",
                 "script:2: call: no object at \"Nowhere\" in scene \"Runner_Menu\""},
        StopCase{"SceneNotInList", "scene Harbour",
                 "script:2: scene: scene Harbour is not in the build list"},
        StopCase{"PointerPhase", "pointer tap 0 10 10",
                 "script:2: pointer: expected down, move or up, found \"tap\""},
        StopCase{"PointerId", "pointer down -1 10 10",
                 "script:2: pointer: a pointer is 0 (the mouse) or more, not -1"},
        StopCase{"PointerWhere", "pointer up 0 10",
                 "script:2: pointer: expected down|move|up POINTER X Y, found 3 arguments"},
        StopCase{"ResolutionRange", "set resolution 1280 0",
                 "script:2: set resolution: a screen is 1 to 16384 pixels on each side, not "
                 "1280 x 0"}),
    test_support::CaseName{});

// Quotes are checked while the whole text is parsed, before any command runs. The first line is
// good and would have logged, yet the output stays empty.
TEST(ScriptStop, AMissingQuoteStopsBeforeAnythingRuns) {
    TempDir dir;
    const auto result = run_script(dir, "call Probe TestProbe say first\nexpect log \"first\n");
    EXPECT_EQ(result.code, 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(result.err.rfind("script:2: missing closing quote", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
}

// Expectations that do not hold: a FAIL line, the run goes on, exit 1.
struct FailCase {
    const char* name;
    // May hold several lines, but must produce exactly one failure and no passed expectation,
    // because the test checks the totals.
    const char* script;
    const char* fail;
};

class ScriptFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(ScriptFails, PrintsWhatWasFoundAndGoesOn) {
    TempDir dir;
    // The two added lines show that the run went on: the first logs and the second expects that
    // log line. This is the one pass in the summary.
    const auto result = run_script(dir, std::string(GetParam().script) +
                                            "\ncall Probe TestProbe say \"went on\""
                                            "\nexpect log \"went on\"\n");
    EXPECT_EQ(result.code, 1) << result.err;
    EXPECT_EQ(result.err, "");
    // The added newline makes the match reach the end of the line, so extra words after the
    // expected text are noticed.
    EXPECT_NE(result.out.find(std::string(GetParam().fail) + "\n"), std::string::npos)
        << result.out;
    const std::string summary = "\nscript: 1 passed, 1 failed\n";
    // Stops the test when the output is shorter than the summary; the unsigned subtraction below
    // would wrap around and substr would throw.
    ASSERT_GE(result.out.size(), summary.size());
    EXPECT_EQ(result.out.substr(result.out.size() - summary.size()), summary) << result.out;
}

// OtherType shows that a value must match in type as well as in text. FloatTolerance allows less
// than 0.0002 of difference at 100. Clicking or sliding an inactive control is a counted failure,
// while a path that leads to no object stops the run, as the stop cases show.
INSTANTIATE_TEST_SUITE_P(
    Expectations, ScriptFails,
    ::testing::Values(
        FailCase{"Absent", "expect int missing 3",
                 "FAIL script:1: expected missing = 3 (int), found no value"},
        FailCase{"OtherInt", "set int coins 2\nexpect int coins 3",
                 "FAIL script:2: expected coins = 3 (int), found 2 (int)"},
        FailCase{"OtherType", "set int coins 2\nexpect string coins 2",
                 "FAIL script:2: expected coins = \"2\" (string), found 2 (int)"},
        FailCase{"FloatTolerance", "set float speed 100\nexpect float speed 100.0002",
                 "FAIL script:2: expected speed = 100.0002 (float), found 100 (float)"},
        FailCase{"NotAbsent", "set string name Al\nexpect absent name",
                 "FAIL script:2: expected no value at name, found \"Al\" (string)"},
        FailCase{"LogLine", "expect log \"convoy arrived\"",
                 "FAIL script:1: expected a log line \"convoy arrived\"; since the start the log "
                 "has: \"probe awake in Runner_Menu\", \"scene \"Runner_Menu\" loaded (build "
                 "index 0)\""},
        FailCase{"LogLinePresent", "expect no-log \"probe awake in Runner_Menu\"",
                 "FAIL script:1: expected no log line \"probe awake in Runner_Menu\" since the "
                 "start, found it 1 time"},
        FailCase{"Text", "expect text \"Main Menu/Title\" \"Good bye\"",
                 "FAIL script:1: expected Main Menu/Title to show \"Good bye\", it shows "
                 "\"Welcome\""},
        FailCase{"ActiveUnderInactive", "expect active \"Main Menu/Settings/Back\"",
                 "FAIL script:1: expected Main Menu/Settings/Back to be active; Main Menu/Settings "
                 "above it is set inactive"},
        FailCase{"Inactive", "expect inactive Probe",
                 "FAIL script:1: expected Probe to be inactive; it is active"},
        FailCase{"Scene", "expect scene Runner_Yard",
                 "FAIL script:1: expected scene \"Runner_Yard\", the current scene is "
                 "\"Runner_Menu\""},
        FailCase{"Timescale", "call Probe TestProbe slow_down 0.5\nexpect timescale 1",
                 "FAIL script:2: expected time scale 1, found 0.5"},
        FailCase{"ClickInactive", "click \"Main Menu/Settings/Back\"",
                 "FAIL script:1: cannot click Main Menu/Settings/Back: it is inactive"},
        FailCase{"SlideInactive",
                 "call Probe TestProbe hide \"Main Menu/Volume\"\nslide \"Main Menu/Volume\" 1",
                 "FAIL script:2: cannot slide Main Menu/Volume: it is inactive"}),
    test_support::CaseName{});

TEST(ScriptExpectations, CountsEveryExpectationAndFailsOnlyTheOnesThatDidNotHold) {
    TempDir dir;
    const auto result = run_script(dir,
                                   "expect scene Runner_Menu\n"
                                   "expect scene Runner_Yard   # fails\n"
                                   "expect active Probe\n"
                                   "expect text \"Main Menu/Title\" Welcome\n"
                                   "expect int nothing 0       # fails\n");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.out.find("FAIL script:2: "), std::string::npos);
    EXPECT_NE(result.out.find("FAIL script:5: "), std::string::npos);
    EXPECT_NE(result.out.find("\nscript: 3 passed, 2 failed\n"), std::string::npos) << result.out;
}

// The click is neither a failure nor a stop, unlike one on an inactive control. It adds nothing to
// the counts either: the one pass comes from the no-log line.
TEST(ScriptExpectations, AControlThatRefusesThePointerIgnoresAClick) {
    TempDir dir;
    const auto result = run_script(dir,
                                   "click \"Main Menu/Locked Button\"\n"
                                   "expect no-log \"Locked Button down\"\n");
    EXPECT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("script: 1 passed, 0 failed\n"), std::string::npos);
}

}  // namespace
}  // namespace platform
