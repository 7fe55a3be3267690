/*
 * Collects a run's input as script lines in memory and writes them out on request. Input calls
 * append a line, while frame_done() only counts; the count becomes a `frames N` line just before
 * the next input, so the replay applies each input between the same two frames as the run did.
 * text() puts the replay's command line, quoted for a shell, above those lines, and write() saves
 * the result.
 */
#include "app/runner/script_recorder.h"

#include <cstdio>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

// A list of what may stay bare: any other character, such as a space, `$`, `~` or a non-ASCII
// byte, gets the word quoted.
bool plain_in_shell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./,:+=@%").find(c) != std::string_view::npos;
}

bool control(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// A word of the header's command line as a shell reads it back: bare when no character in it
// means anything to a shell, else in single quotes; and in $'...' with escapes when it holds a
// control character, so that a line break in a folder's name cannot end the comment line and
// start a command of the script.
std::string shell_word(std::string_view word) {
    // An empty word counts as not plain and comes out as '', since a bare one would vanish from
    // the command line.
    bool plain = !word.empty();
    bool controls = false;
    for (const char c : word) {
        plain = plain && plain_in_shell(c);
        controls = controls || control(c);
    }
    if (plain) {
        return std::string(word);
    }
    if (!controls) {
        std::string out = "'";
        for (const char c : word) {
            // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped
            // quote and opens them again: it's becomes 'it'\''s'.
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    }
    std::string out = "$'";
    for (const char c : word) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
            case '\'':
                out += '\\';
                out += c;
                break;
            default:
                if (control(c)) {
                    char hex[8];
                    // Always two hex digits, because bash reads at most two after \x: byte 1
                    // followed by the letter a becomes \x01a and stays two characters.
                    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "'";
}

// Nine significant digits give a float back exactly, so the replay does the same.
std::string exact(float value) {
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
    return number;
}

}  // namespace

// Must run before an input line is added. Three frames and then a press give `frames 3` and `hold
// ...`; with no frames since the last input nothing is added, so inputs of one frame stand on
// adjacent lines.
void ScriptRecorder::flush_frames() {
    if (frames_since_ > 0) {
        lines_.push_back("frames " + std::to_string(frames_since_));
        frames_since_ = 0;
    }
}

void ScriptRecorder::screen(int width, int height) {
    // The stored size starts at 0 by 0, so the first real size is written.
    if (width == width_ && height == height_) {
        return;
    }
    width_ = width;
    height_ = height;
    flush_frames();
    lines_.push_back("set resolution " + std::to_string(width) + " " + std::to_string(height));
}

void ScriptRecorder::key(Key key, bool down) {
    flush_frames();
    lines_.push_back(std::string(down ? "hold " : "let ") + std::string(key_name(key)));
}

void ScriptRecorder::axis(Axis axis, float value) {
    flush_frames();
    lines_.push_back("axis " + std::string(axis_name(axis)) + " " + exact(value));
}

void ScriptRecorder::pointer(PointerPhase phase, int pointer, Vec2 at) {
    flush_frames();
    lines_.push_back("pointer " + std::string(pointer_phase_name(phase)) + " " +
                     std::to_string(pointer) + " " + exact(at.x) + " " + exact(at.y));
}

std::string ScriptRecorder::text() const {
    std::string out =
        "# A recorded run. Replay it, from the data folder as it was when the run began, with:\n"
        "#   army-transport --headless --seed " +
        std::to_string(header_.seed) + " --fps " + std::to_string(header_.fps);
    if (!header_.data_dir.empty()) {
        out += " --data-dir " + shell_word(header_.data_dir.string());
    }
    if (!header_.scene.empty()) {
        out += " --scene " + shell_word(header_.scene);
    }
    for (const std::string& option : header_.options) {
        out += " " + shell_word(option);
    }
    out += " --script THIS_FILE\n\n";
    for (const std::string& line : lines_) {
        out += line + "\n";
    }
    // Frames after the last input are added to the text only. The counter is left alone, so text()
    // can be called mid-run and recording can go on.
    if (frames_since_ > 0) {
        out += "frames " + std::to_string(frames_since_) + "\n";
    }
    return out;
}

Result<void> ScriptRecorder::write(const std::filesystem::path& file) const {
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error code is not examined here: if the folder could not be made, opening the file
        // below fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return make_error("cannot write the recording " + file.string());
    }
    out << text();
    // Pushes buffered text out before the stream is tested, so that a full disk, for one, is
    // reported rather than missed.
    out.flush();
    if (!out) {
        return make_error("cannot write the recording " + file.string());
    }
    return {};
}

}  // namespace platform
