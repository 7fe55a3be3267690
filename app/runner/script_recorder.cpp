/*
 * Records input as script lines that replay the run. Frames are only counted until an input
 * arrives; key and axis first write the count as a `frames` line, so each input falls on the same
 * frame again. text puts the replay command in front as comments, and write saves that text.
 */
#include "app/runner/script_recorder.h"

#include <cstdio>
#include <fstream>

namespace platform {

namespace {

// Paths in the header are quoted when they hold anything a shell would split.
std::string shell_word(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"'\\$`#") == std::string::npos) {
        return word;
    }
    // Inside single quotes only a single quote needs care: it closes the string, adds an escaped
    // quote and opens it again, so it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

void ScriptRecorder::flush_frames() {
    // Inputs within one frame get no `frames` line between them, so they replay together.
    if (frames_since_ > 0) {
        lines_.push_back("frames " + std::to_string(frames_since_));
        frames_since_ = 0;
    }
}

void ScriptRecorder::key(Key key, bool down) {
    flush_frames();
    lines_.push_back(std::string(down ? "hold " : "let ") + std::string(key_name(key)));
}

void ScriptRecorder::axis(Axis axis, float value) {
    flush_frames();
    // Nine significant digits give the float back exactly, so the replay steers the same.
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
    lines_.push_back("axis " + std::string(axis_name(axis)) + " " + number);
}

std::string ScriptRecorder::text() const {
    std::string out = "# A recorded run. Replay it with:\n#   army-transport --headless --seed " +
                      std::to_string(header_.seed) + " --fps " + std::to_string(header_.fps);
    if (!header_.data_dir.empty()) {
        out += " --data-dir " + shell_word(header_.data_dir.string());
    }
    if (!header_.scene.empty()) {
        out += " --scene " + shell_word(header_.scene);
    }
    out += " --script THIS_FILE\n\n";
    for (const std::string& line : lines_) {
        out += line + "\n";
    }
    // The frames after the last input are added here without changing the recorder, so text can be
    // called in mid-recording and again later.
    if (frames_since_ > 0) {
        out += "frames " + std::to_string(frames_since_) + "\n";
    }
    return out;
}

Result<void> ScriptRecorder::write(const std::filesystem::path& file) const {
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error code is not examined: if the folder is missing, opening the file fails and
        // reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return make_error("cannot write the recording " + file.string());
    }
    out << text();
    // Flushed before the test, so that a failure to write buffered text, such as on a full disk,
    // is noticed here.
    out.flush();
    if (!out) {
        return make_error("cannot write the recording " + file.string());
    }
    return {};
}

}  // namespace platform
