// Recording a run as a scenario script.

#include "app/runner/script_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/script.h"

namespace platform {
namespace {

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
    const ScriptParseResult parsed = parse_script(recorder.text());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.script.lines.size(), 7u);
}

TEST(ScriptRecorder, UnwritableFileIsAnErrorNamingIt) {
    ScriptRecorder recorder({});
    const std::filesystem::path file = "/nonexistent-folder/run.script";
    const Result<void> written = recorder.write(file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "cannot write the recording " + file.string());
}

}  // namespace
}  // namespace platform
