// Recording a run as a scenario script.

#include "app/runner/script_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/script.h"
#include "tests/support/status.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Feeds key, axis and frame events to a recorder and checks the script text it builds, then parses
// that text again to prove that it can be replayed. Input lines land between frame counts, so the
// order of the calls to the recorder is what fixes the frame at which each input takes effect. The
// last test covers saving the text to disk, both where folders are missing and where the path
// cannot exist.
TEST(ScriptRecorder, KeysLandAtTheirFramesUnderTheReplayCommandLine) {
    ScriptRecorder recorder({.seed = 42, .data_dir = "/tmp/my data", .scene = "Level1", .fps = 60});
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
    // Frames without input between them merge into one line: 90 calls become "frames 90" and the
    // last two "frames 2". The data folder is quoted because its path has a space.
    EXPECT_EQ(recorder.text(),
              "# A recorded run. Replay it with:\n"
              "#   army-transport --headless --seed 42 --fps 60 --data-dir '/tmp/my data' "
              "--scene Level1 --script THIS_FILE\n"
              "\n"
              "hold Up\n"
              "frames 90\n"
              "let Up\n"
              "hold Space\n"
              "frames 1\n"
              "let Space\n"
              "frames 2\n");
    const Result<Script> parsed = parse_script(recorder.text());
    ASSERT_TRUE(test_support::succeeded(parsed));
    // The comment lines and the blank line are not counted, which leaves three key pairs' worth of
    // input and waiting: hold, frames, let, hold, frames, let, frames.
    EXPECT_EQ(parsed.value().lines.size(), 7u);
}

TEST(ScriptRecorder, AxisChangesReplayTheExactValueTheyWereSetTo) {
    ScriptRecorder recorder({});
    // This quotient has no short decimal form, so the exact comparison below fails if the recorder
    // writes too few digits.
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

TEST(ScriptRecorder, AMissingFolderIsMadeAndAnUnwritableFileIsAnErrorNamingIt) {
    test_support::TempDir dir;
    ScriptRecorder recorder({});
    recorder.frame_done();
    const std::filesystem::path made = dir.path() / "runs" / "today" / "run.script";
    ASSERT_TRUE(recorder.write(made)) << "the folder is made";
    EXPECT_TRUE(std::filesystem::is_regular_file(made));

    // A folder cannot be made under a plain file, whoever runs the test.
    const std::filesystem::path file = dir.write("plain", "") / "run.script";
    const Result<void> written = recorder.write(file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "cannot write the recording " + file.string());
}

}  // namespace
}  // namespace platform
