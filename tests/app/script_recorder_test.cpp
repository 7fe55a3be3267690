// Recording a run as a scenario script.

#include "app/runner/script_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/script.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Finished frames are gathered and written as one `frames` line when the next event comes or the
// text is asked for. Ninety calls thus become "frames 90", and the two frames at the end, with no
// event after them, still come out as "frames 2".
TEST(ScriptRecorder, KeysLandAtTheirFramesUnderTheReplayCommandLine) {
    ScriptRecorder recorder({.seed = 42,
                             .data_dir = "/tmp/my data",
                             .scene = "Level1",
                             .fps = 60,
                             .options = {"--ads-wait-for-close"}});
    // Pressed before any frame is done, so its line comes first with no `frames` line ahead of it.
    recorder.key(Key::kUp, true);
    for (int i = 0; i < 90; ++i) {
        recorder.frame_done();
    }
    recorder.key(Key::kUp, false);
    recorder.key(Key::kSpace, true);
    recorder.frame_done();
    recorder.key(Key::kSpace, false);
    recorder.frame_done();
    recorder.frame_done();
    EXPECT_EQ(recorder.text(),
              "# A recorded run. Replay it, from the data folder as it was when the run began, "
              "with:\n"
              "#   army-transport --headless --seed 42 --fps 60 --data-dir '/tmp/my data' "
              "--scene Level1 --ads-wait-for-close --script THIS_FILE\n"
              "\n"
              "hold Up\n"
              "frames 90\n"
              "let Up\n"
              "hold Space\n"
              "frames 1\n"
              "let Space\n"
              "frames 2\n");
    // The recording must be readable by the script parser. The header's comments and the blank
    // line do not count, which leaves the seven commands.
    const Result<Script> parsed = parse_script(recorder.text());
    ASSERT_TRUE(test_support::succeeded(parsed));
    EXPECT_EQ(parsed.value().lines.size(), 7u);
}

TEST(ScriptRecorder, AxisChangesReplayTheExactValueTheyWereSetTo) {
    ScriptRecorder recorder({});
    // A value with no short decimal form: printed with too few digits it would read back as a
    // different float.
    const float steer = -0.1f / 3.0f;
    recorder.frame_done();
    recorder.axis(Axis::kSteer, steer);
    recorder.axis(Axis::kThrottle, 1.0f);
    recorder.frame_done();
    const Result<Script> parsed = parse_script(recorder.text());
    ASSERT_TRUE(test_support::succeeded(parsed));
    ASSERT_EQ(parsed.value().lines.size(), 4u);
    const std::vector<std::string>& line = parsed.value().lines[1].words;
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0], "axis");
    EXPECT_EQ(line[1], "Steer");
    EXPECT_EQ(std::stof(line[2]), steer) << line[2];
    EXPECT_EQ(parsed.value().lines[2].words[2], "1");
}

TEST(ScriptRecorder, PointersLandBetweenTheFramesTheyCameInAfterTheScreenTheyWereScaledTo) {
    ScriptRecorder recorder({});
    recorder.screen(1280, 720);
    recorder.frame_done();
    recorder.frame_done();
    recorder.pointer(PointerPhase::kDown, 0, {640.0f, 360.5f});
    // The size has not changed, so no second `set resolution` line is written; the later change to
    // 1024 by 768 does get one.
    recorder.screen(1280, 720);
    recorder.frame_done();
    recorder.pointer(PointerPhase::kMove, 3, {0.1f, 719.0f});
    recorder.pointer(PointerPhase::kUp, 0, {641.0f, 360.0f});
    recorder.screen(1024, 768);
    recorder.frame_done();
    const std::string text = recorder.text();
    // The header ends at the first blank line; cutting there keeps this check apart from the
    // wording of the command line.
    EXPECT_EQ(text.substr(text.find("\n\n") + 2),
              "set resolution 1280 720\n"
              "frames 2\n"
              "pointer down 0 640 360.5\n"
              "frames 1\n"
              "pointer move 3 0.100000001 719\n"
              "pointer up 0 641 360\n"
              "set resolution 1024 768\n"
              "frames 1\n");
    const Result<Script> parsed = parse_script(text);
    ASSERT_TRUE(test_support::succeeded(parsed));
    EXPECT_EQ(std::stof(parsed.value().lines[4].words[3]), 0.1f) << "the exact float";
}

struct FolderCase {
    const char* name;
    const char* folder;
    // As the header's command line gives it.
    const char* word;
};

// A plain path stays bare and one with spaces or shell characters goes in single quotes, where a
// quote mark is written by closing, escaping and reopening. Control characters need the $'...'
// form, which spells them as escapes. A raw line break would end the header's comment, and the
// rest of the folder name would be read as script commands.
const FolderCase kFolderCases[] = {
    {"plain", "/home/me/.local/share/army", "/home/me/.local/share/army"},
    {"space", "/tmp/my data", "'/tmp/my data'"},
    {"quote", "/tmp/it's", "'/tmp/it'\\''s'"},
    {"shell_characters", "/tmp/a;b|c&$(d)", "'/tmp/a;b|c&$(d)'"},
    {"line_break_with_a_command", "/tmp/x\nscene Level1\nexpect scene Level1",
     "$'/tmp/x\\nscene Level1\\nexpect scene Level1'"},
    {"carriage_return_tab_and_quote", "/tmp/a\r\tb'c", "$'/tmp/a\\r\\tb\\'c'"},
    {"other_control_characters", "/tmp/\x01\x1b[2J\x7f\\", "$'/tmp/\\x01\\x1b[2J\\x7f\\\\'"},
};

class RecordingFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RecordingFolder, StaysOneWordOfTheHeaderAndAddsNoCommand) {
    const FolderCase& c = GetParam();
    ScriptRecorder recorder(
        {.seed = 3, .data_dir = c.folder, .scene = {}, .fps = 60, .options = {}});
    recorder.key(Key::kUp, true);
    recorder.frame_done();
    const std::string text = recorder.text();
    // The scene and the extra options are empty and add no words, so --script follows the folder
    // directly. The blank line after it shows that the header ends there.
    EXPECT_NE(text.find(std::string(" --data-dir ") + c.word + " --script THIS_FILE\n\n"),
              std::string::npos)
        << text;
    const Result<Script> parsed = parse_script(text);
    ASSERT_TRUE(test_support::succeeded(parsed)) << text;
    // Only the key and the frame were recorded. A third line would mean that part of the folder's
    // name had become a command.
    ASSERT_EQ(parsed.value().lines.size(), 2u) << text;
    EXPECT_EQ(parsed.value().lines[0].words, (std::vector<std::string>{"hold", "Up"}));
    EXPECT_EQ(parsed.value().lines[1].words, (std::vector<std::string>{"frames", "1"}));
}

INSTANTIATE_TEST_SUITE_P(Folders, RecordingFolder, ::testing::ValuesIn(kFolderCases),
                         test_support::CaseName{});

TEST(ScriptRecorder, AMissingFolderIsMadeAndAnUnwritableFileIsAnErrorNamingIt) {
    test_support::TempDir dir;
    ScriptRecorder recorder({});
    recorder.frame_done();
    // Neither `runs` nor `today` exists yet, so more than one level has to be made.
    const std::filesystem::path made = dir.path() / "runs" / "today" / "run.script";
    ASSERT_TRUE(recorder.write(made)) << "the folder is made";
    EXPECT_TRUE(std::filesystem::is_regular_file(made));

    // A folder cannot be made under a plain file, whoever runs the test.
    const std::filesystem::path file = dir.write("plain", "") / "run.script";
    const Result<void> written = recorder.write(file);
    ASSERT_FALSE(written);
    // The error gives the full path of the recording, not just the folder that could not be made.
    EXPECT_EQ(written.error(), "cannot write the recording " + file.string());
}

}  // namespace
}  // namespace platform
