#pragma once

// Writes what the player did in a run as a scenario script that replays it in the headless
// runner: the key and analog-axis changes at the frames they were sampled in, between `frames N`
// lines, under a comment giving the command line (seed, data folder, start scene, frame rate) that
// replays it. The run must step at the fixed `fps` it records for the replay to be the same run.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/result.h"

namespace platform {

struct RecordingHeader {
    std::uint64_t seed = 1;
    std::filesystem::path data_dir;
    // Empty for the build list's first scene.
    std::string scene;
    int fps = 60;
};

class ScriptRecorder {
public:
    explicit ScriptRecorder(RecordingHeader header) : header_(std::move(header)) {}

    // A key change queued on the engine; it is sampled by the next frame.
    void key(Key key, bool down);
    // An analog axis set on the engine; likewise sampled by the next frame.
    void axis(Axis axis, float value);
    // Once after every engine frame.
    void frame_done() { ++frames_since_; }

    std::string text() const;
    // Makes the file's folder when there is none. The error names the file when it cannot be
    // written.
    Result<void> write(const std::filesystem::path& file) const;

private:
    void flush_frames();

    RecordingHeader header_;
    std::vector<std::string> lines_;
    long long frames_since_ = 0;
};

}  // namespace platform
