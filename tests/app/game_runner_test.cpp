// Whole headless runs in-process: the scenario that uses every command, the store across runs,
// runs without a script, and what stops a run before it starts.

#include "app/runner/game_runner.h"
#include "app/runner/option_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/store/store_location.h"
#include "runner_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

using runner_test::kTestDir;
using runner_test::run;
using runner_test::run_script;
using runner_test::TempDir;
using runner_test::test_options;

// The size is compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap to a huge position and compare would throw.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts only lines with "expect " at the very start, so indented or commented ones are left out.
// A file that cannot be opened gives 0.
int count_expect_lines(const std::filesystem::path& script) {
    std::ifstream in(script);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // starts-with test.
        count += line.rfind("expect ", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(GameRun, TheScenarioUsingEveryCommandPasses) {
    TempDir dir;
    GameRunOptions options = test_options(dir);
    options.script = kTestDir / "scripts" / "menu_scenario.script";
    const auto result = run(options);

    EXPECT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    // The expected total is read from the script, so adding an expectation there needs no change
    // here. The lower bound keeps the comparison from passing on an empty or unreadable script,
    // where both counts could be 0.
    const int expectations = count_expect_lines(options.script);
    EXPECT_GT(expectations, 40);
    EXPECT_TRUE(
        ends_with(result.out, "\nscript: " + std::to_string(expectations) + " passed, 0 failed\n"))
        << result.out;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;

    // One literal spans several lines, so the order of the entries and that nothing comes between
    // them are checked along with the values.
    EXPECT_NE(result.out.find("\nempty =  (string)\n"
                              "player = Sgt. Stone # 1 (string)\n"
                              "probe.count = 2 (int)\n"
                              "volume = 0.75 (float)\n"),
              std::string::npos)
        << result.out;
    // The tree ends right before the other scene's awake line, so it shows the menu as it was just
    // before the change. Back carries no inactive mark although its parent Settings does: the mark
    // is for the object's own state. Locked Button is inactive here but not in the final tree.
    EXPECT_NE(result.out.find("\nMain Menu\n"
                              "  Play Button [TestButton]\n"
                              "  Locked Button (inactive) [TestButton]\n"
                              "  Volume [TestSlider]\n"
                              "  Sound [TestToggle]\n"
                              "  Title [TestLabel]\n"
                              "  Settings (inactive)\n"
                              "    Back [TestButton]\n"
                              "probe awake in Runner_Yard\n"),
              std::string::npos)
        << result.out;
    // After reloading, the whole tree of the fresh scene.
    EXPECT_TRUE(ends_with(result.out,
                          "\nProbe [TestProbe]\n"
                          "Main Menu\n"
                          "  Play Button [TestButton]\n"
                          "  Locked Button [TestButton]\n"
                          "  Volume [TestSlider]\n"
                          "  Sound [TestToggle]\n"
                          "  Title [TestLabel]\n"
                          "  Settings (inactive)\n"
                          "    Back [TestButton]\n"
                          "Joystick [TestStick]\n"
                          "Truck\n"
                          "script: " +
                              std::to_string(expectations) + " passed, 0 failed\n"))
        << result.out;
}

// Both runs use one TempDir and so one `data` folder. Each run is a separate call of the runner,
// and the second script sets nothing, so its expectations pass only if the values came from the
// store of the first.
TEST(GameRun, StoredValuesAreInTheDataFolderForTheNextRun) {
    TempDir dir;
    // An assertion that stops the test, because the second run proves nothing if the values were
    // not set.
    ASSERT_EQ(run_script(dir, "set string player \"Sgt. Stone\"\nset float volume 0.5\n").code, 0);
    EXPECT_TRUE(std::filesystem::exists(store_file_path(dir.path() / "data")));
    const auto second = run_script(dir,
                                   "expect string player \"Sgt. Stone\"\n"
                                   "expect float volume 0.5\n");
    EXPECT_EQ(second.code, 0) << second.out;
}

// The second line is meant to fail: nothing has logged "two". The third still runs, so a failed
// expectation is reported and counted without ending the script.
TEST(GameRun, LogLinesAndScriptOutputComeOutInTheOrderWritten) {
    TempDir dir;
    const auto result = run_script(dir,
                                   "call Probe TestProbe say one\n"
                                   "expect log two\n"
                                   "call Probe TestProbe say three\n");
    // Code 1 is a run that took place with a failed expectation; a run that could not start gives
    // 2, as in SetupError.
    EXPECT_EQ(result.code, 1);
    // The failure lists the log up to that moment: "one" is there, while "three" appears only
    // after the message. This holds only while log lines and script output go to the same stream
    // in order.
    EXPECT_NE(result.out.find("\none\nFAIL script:2: expected a log line \"two\"; since the start "
                              "the log has: \"probe awake in Runner_Menu\", "
                              "\"scene \"Runner_Menu\" loaded (build index 0)\", \"one\"\nthree\n"
                              "script: 0 passed, 1 failed\n"),
              std::string::npos)
        << result.out;
}

// The first line runs two frames and the second has the game ask to quit. The `frames 1` after it
// would have made the third frame, so neither a report of frame 3 nor the text "after" may appear.
TEST(GameRun, AQuitAskedForByTheGameEndsAScriptAfterItsLineAndRunsNoMoreFrames) {
    TempDir dir;
    const auto result = run_script(dir,
                                   "frames 2\n"
                                   "call Probe TestProbe quit\n"
                                   "frames 1\n"
                                   "call Probe TestProbe report_time\n"
                                   "call Probe TestProbe say after\n");
    // Quitting counts as success even though lines of the script were left.
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("quit at script:2; the lines after it do not run\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("\nafter\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("frame 3"), std::string::npos) << result.out;
}

TEST(GameRun, AQuitAskedForByTheGameEndsATimedRunAfterThatFrame) {
    TempDir dir;
    GameRunOptions options = test_options(dir);
    // Far longer than three frames, so a run that missed the quit would show in the frame count.
    options.seconds = 100.0;
    // Stays -1 if `finished` is not called, which the last check would then report.
    std::int64_t frames = -1;
    Engine* game = nullptr;
    // The hook is used only to get at the engine, which the run does not return. The pointer is
    // borrowed and is used here only from a callback made during the run.
    options.install_presentation = [&game](Engine& engine) { game = &engine; };
    // Asked before each frame: the quit comes from the game during the third.
    int asked = 0;
    // Always answers true, so that the quit and not this callback ends the run. Asks one and two
    // are each followed by a frame; ask three requests the quit, the third frame still runs, and
    // the loop stops with a count of 3.
    options.keep_running = [&] {
        if (++asked == 3) {
            Device::of(*game).request_quit();
        }
        return true;
    };
    // The count is read in this hook because `run` hands back only the exit code and the two
    // texts.
    options.finished = [&frames](Engine& engine) {
        frames = static_cast<std::int64_t>(engine.time().frame_count());
    };
    const auto result = run(options);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(ends_with(result.out, "\nquit\n")) << result.out;
    EXPECT_EQ(frames, 3) << "the run stopped at the quit, not after 100 s";
}

struct TimedCase {
    const char* name;
    // Without a value the runner's own default time applies, which is not the same as 0.
    std::optional<double> seconds;
    // False for a run of 0 seconds, which still loads the scene and wakes its objects but makes no
    // frame.
    bool runs_frames;
};

class TimedRun : public ::testing::TestWithParam<TimedCase> {};

TEST_P(TimedRun, WithoutAScriptRunsFramesForTheTimeGiven) {
    TempDir dir;
    GameRunOptions options = test_options(dir);
    options.seconds = GetParam().seconds;
    const auto result = run(options);
    EXPECT_EQ(result.code, 0) << result.err;
    // Holds for each of the times: waking belongs to loading the scene and needs no frame.
    EXPECT_EQ(result.out.rfind("probe awake in Runner_Menu\n", 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("probe first frame") != std::string::npos, GetParam().runs_frames);
}

INSTANTIATE_TEST_SUITE_P(Times, TimedRun,
                         ::testing::Values(TimedCase{"Zero", 0.0, false},
                                           TimedCase{"HalfASecond", 0.5, true},
                                           TimedCase{"Default", std::nullopt, true}),
                         test_support::CaseName{});

TEST(GameRun, StartsWithTheSceneGivenByNameOrIndex) {
    // The name and the index stand for the same entry of the build list, so both must give the
    // same output.
    for (const char* scene : {"Runner_Yard", "1"}) {
        TempDir dir;
        GameRunOptions options = test_options(dir);
        options.scene = scene;
        // No frames are run, which leaves only the lines of the load and lets the whole output be
        // compared.
        options.seconds = 0.0;
        const auto result = run(options);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out,
                  "probe awake in Runner_Yard\nscene \"Runner_Yard\" loaded (build index 1)\n")
            << scene;
    }
}

struct SetupCase {
    const char* name;
    // Starts from options that work and spoils one thing. The folder is passed along so that a
    // case can write the files it needs; it lasts until the run is over.
    std::function<void(GameRunOptions&, const TempDir&)> change;
    // Only a part of the message, since the full text may hold the path of the scratch folder,
    // which differs from run to run.
    const char* error;
};

class SetupError : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupError, StopsTheRunWithAMessage) {
    TempDir dir;
    GameRunOptions options = test_options(dir);
    GetParam().change(options, dir);
    const auto result = run(options);
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find(GetParam().error), std::string::npos) << result.err;
    // No summary line, so no script was run to its end before the error.
    EXPECT_EQ(result.out.find("script: "), std::string::npos);
}

// The frame rates 0 and 1001 are the nearest whole numbers outside the range. The not-a-number
// time has a row of its own because every ordering comparison with it is false, so a plain
// `seconds < 0` test would let it through.
INSTANTIATE_TEST_SUITE_P(
    Options, SetupError,
    ::testing::Values(
        SetupCase{
            "NoBuildList",
            [](GameRunOptions& o, const TempDir& d) { o.build_list = d.path() / "none.json"; },
            "none.json: no such file"},
        SetupCase{"BadBuildList",
                  [](GameRunOptions& o, const TempDir& d) {
                      // The text breaks off after its twelve characters, so the error is placed at
                      // column 13, just past the end.
                      o.build_list = d.write("build_list.json", "{\"scenes\": [");
                  },
                  "build_list.json:1:13: invalid JSON"},
        SetupCase{"SceneNotInList", [](GameRunOptions& o, const TempDir&) { o.scene = "Harbour"; },
                  "army-transport: cannot start with scene Harbour: scene Harbour is not in the "
                  "build list"},
        SetupCase{"SceneFailsToLoad",
                  [](GameRunOptions& o, const TempDir& d) {
                      // The list is sound and the scene file exists and is valid JSON, so the
                      // failure comes from loading the scene's contents. As no scene was named,
                      // the message gives the start scene by its index, 0.
                      o.build_list = d.write("build_list.json", "{\"scenes\": [\"Broken\"]}");
                      d.write("Broken.json",
                              "{\"objects\": [{\"name\": \"Crate\", \"components\": "
                              "[{\"type\": \"Hovercraft\"}]}]}");
                  },
                  "army-transport: cannot start with scene 0: "},
        SetupCase{"NoScript",
                  [](GameRunOptions& o, const TempDir& d) { o.script = d.path() / "gone.script"; },
                  "cannot read the script"},
        SetupCase{"ScriptAndSeconds",
                  [](GameRunOptions& o, const TempDir& d) {
                      // The script is a real, valid one, so the clash with the run time is the
                      // only thing wrong.
                      o.script = d.write("s.script", "frames 1\n");
                      o.seconds = 1.0;
                  },
                  "either a script or a run time"},
        SetupCase{"NoFrames", [](GameRunOptions& o, const TempDir&) { o.fps = 0; },
                  "the frame rate must be 1 to 1000 fps, not 0"},
        SetupCase{"TooManyFrames", [](GameRunOptions& o, const TempDir&) { o.fps = 1001; },
                  "the frame rate must be 1 to 1000 fps, not 1001"},
        SetupCase{"NegativeTime", [](GameRunOptions& o, const TempDir&) { o.seconds = -1.0; },
                  "the run time must be 0 seconds or more"},
        SetupCase{"NotANumberTime",
                  [](GameRunOptions& o, const TempDir&) { o.seconds = std::nan(""); },
                  "the run time must be 0 seconds or more"},
        SetupCase{"EndlessTime", [](GameRunOptions& o, const TempDir&) { o.seconds = 1e12; },
                  "the run time is too long"},
        SetupCase{"NoContent",
                  [](GameRunOptions& o, const TempDir& d) { o.content_dir = d.path() / "none"; },
                  "is not a folder"}),
    test_support::CaseName{});

struct OptionNumberCase {
    const char* name;
    const char* text;
    // Picks the reader and with it the range: whole numbers from 1 to 1000, otherwise numbers from
    // 0 to 1.
    bool whole;
    const char* error;  // "" when the text is taken
};

class OptionNumbers : public ::testing::TestWithParam<OptionNumberCase> {};

// Command-line numbers are decimal, in range, and never empty: "" is not 0.
TEST_P(OptionNumbers, AreReadStrictly) {
    const OptionNumberCase& c = GetParam();
    if (c.whole) {
        const Result<int> value = read_option_whole(c.text, 1, 1000);
        // The error is read only when there is one; a value that was taken stands as "", so one
        // comparison covers both outcomes.
        EXPECT_EQ(value.ok() ? "" : value.error(), c.error);
        if (value) {
            // The standard conversion is the reference here. It is reached only for accepted text,
            // as it would throw on a word like "abc" and would read "59.9" as 59.
            EXPECT_EQ(value.value(), std::stoi(c.text));
        }
    } else {
        const Result<double> value = read_option_number(c.text, 0.0, 1.0);
        EXPECT_EQ(value.ok() ? "" : value.error(), c.error);
        if (value) {
            EXPECT_EQ(value.value(), std::stod(c.text));
        }
    }
}

// The form is judged before the range. "2\n" is reported as not a number although 2 is out of
// range too, and its line break is shown as "?", which keeps the message on one line. The
// twenty-digit number is too large for an int but has the right form, so it gets the range
// message.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionNumbers,
    ::testing::Values(
        OptionNumberCase{"fps", "60", true, ""},
        OptionNumberCase{"fps_hex", "0x3c", true, "expected a whole number, found \"0x3c\""},
        OptionNumberCase{"fps_word", "abc", true, "expected a whole number, found \"abc\""},
        OptionNumberCase{"fps_empty", "", true, "expected a whole number, found nothing"},
        OptionNumberCase{"fps_zero", "0", true, "expected 1 to 1000, found \"0\""},
        OptionNumberCase{"fps_huge", "99999999999999999999", true,
                         "expected 1 to 1000, found \"99999999999999999999\""},
        OptionNumberCase{"fps_fraction", "59.9", true, "expected a whole number, found \"59.9\""},
        OptionNumberCase{"fill", "0.25", false, ""},
        OptionNumberCase{"fill_empty", "", false, "expected a number, found nothing"},
        OptionNumberCase{"fill_hex", "0x1", false, "expected a number, found \"0x1\""},
        OptionNumberCase{"fill_inf", "inf", false, "expected a number, found \"inf\""},
        OptionNumberCase{"fill_nan", "nan", false, "expected a number, found \"nan\""},
        OptionNumberCase{"fill_space", " 1", false, "expected a number, found \" 1\""},
        OptionNumberCase{"fill_above", "1.5", false, "expected 0 to 1, found \"1.5\""},
        OptionNumberCase{"fill_newline", "2\n", false, "expected a number, found \"2?\""}),
    [](const auto& test) { return std::string(test.param.name); });

// For options that take text, emptiness is refused as well, so a blank argument is not mistaken
// for a name.
TEST(OptionText, AnEmptyValueIsRefused) {
    EXPECT_EQ(test_support::error_of(check_option_text("")), "expected a value, found nothing");
    EXPECT_TRUE(test_support::succeeded(check_option_text("Level1")));
}

}  // namespace
}  // namespace platform
