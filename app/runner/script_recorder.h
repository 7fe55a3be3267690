#pragma once

// Writes what the player did in a run as a scenario script that replays it in the headless
// runner: the screen's size, the key and analog-axis changes at the frames they were sampled
// in and the pointer events (presses, releases, moves while held) at the screen points the UI
// got them, between `frames N` lines, under a comment giving the command line (seed, data
// folder, start scene, frame rate, ad settings) that replays it. The run must step at the fixed
// `fps` it records for the replay to be the same run, and the replay must start from the data
// folder as it was when the recording began. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/ui/device_pointer.h"

namespace platform {

struct RecordingHeader {
    std::uint64_t seed = 1;
    std::filesystem::path data_dir;
    // Empty for the build list's first scene.
    std::string scene;
    int fps = 60;
    // Further options of the replay's command line, one word each ("--ads-wait-for-close").
    std::vector<std::string> options;
};

class ScriptRecorder {
public:
    explicit ScriptRecorder(RecordingHeader header) : header_(std::move(header)) {}

    // The screen's size in pixels, told whenever it may have changed; written when it has, so
    // that the replay lays the UI out as the run did. Told first before the first frame.
    void screen(int width, int height);
    // A key change queued on the engine; it is sampled by the next frame.
    void key(Key key, bool down);
    // An analog axis set on the engine; likewise sampled by the next frame.
    void axis(Axis axis, float value);
    // A pointer event handed to the UI at once, at a screen point (device_pointer.h).
    void pointer(PointerPhase phase, int pointer, Vec2 at);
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
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
