#pragma once

// Runs a parsed scenario script against an engine, one line after the other, its frames through
// a frame loop: headless at a fixed step of 1/fps seconds of unscaled time, on the desktop in
// real time. Frames run only where a command asks for them (advance, frames); every other
// command acts between two frames.
//
// A line whose command is unknown, whose argument is bad or whose path names no object stops
// the run with "script:LINE: reason". A failed expectation prints "FAIL script:LINE: ..." and
// the run goes on. Once the game asks to quit, the frames still asked for are not run and the
// script stops after the line that ran them. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/frame_loop.h"
#include "app/runner/line_writer.h"
#include "app/runner/script.h"
#include "app/runner/script_commands.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace platform {

// Thrown by a command for a bad argument or a missing object; stops the run.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptResult {
    int passed = 0;
    int failed = 0;
    // "script:LINE: reason" when the run stopped early.
    std::string error;

    // 2 after an error, 1 when an expectation failed, else 0.
    int exit_code() const;
    // "script: N passed, M failed"
    std::string summary() const;
};

class ScriptRunner {
public:
    // Starts recording the engine's log at once, so `expect log` sees lines written from here
    // on (the first scene load included, when the runner is made before it). `out` gets FAIL
    // lines and dumps; both must outlive the runner.
    ScriptRunner(FrameLoop& frames, LineWriter& out,
                 const ScriptCommands& commands = ScriptCommands::global());
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    ScriptResult run(const Script& script);

    // --- For commands --------------------------------------------------------------------

    Engine& engine() { return engine_; }
    int fps() const { return frames_.fps(); }
    // Runs `count` frames.
    void run_frames(std::int64_t count);
    // Runs frames until `seconds` of unscaled time have passed: frames_for(seconds) of them at
    // the fixed step. Throws ScriptError for negative or huge values.
    void advance(double seconds);
    // Frames of 1/fps that cover `seconds` (a hair under a whole frame counts as one, so 0.1 s
    // at 60 fps is 6 frames). Throws ScriptError for negative or huge values.
    std::int64_t frames_for(double seconds) const;

    // The object at a path of names or "#ID"; throws ScriptError when there is none.
    SceneObject& object(std::string_view path);
    // Counts one expectation; when it failed, prints "FAIL script:LINE: " + found.
    void expect(bool held, std::string_view found);
    void print(std::string_view line) { out_.write(line); }
    int current_line() const { return current_line_; }

    // Log lines recorded from index `from` on (an index counts every line since the start); the
    // log cursor is where `expect log` searches. Lines before the cursor are never read again
    // and are dropped when it moves, so a long run keeps only the lines since the last match.
    std::vector<std::string> log_lines_from(std::size_t from) const;
    std::size_t log_cursor() const { return log_cursor_; }
    void set_log_cursor(std::size_t index);
    std::size_t retained_log_lines() const;

    // Argument readers; each throws ScriptError saying what was expected and what was found.
    static int int_argument(std::string_view word);
    static std::int64_t count_argument(std::string_view word);
    // Finite numbers only.
    static float float_argument(std::string_view word);
    static double number_argument(std::string_view word);
    static bool bool_argument(std::string_view word);
    static Key key_argument(std::string_view word);

private:
    void run_line(const ScriptLine& line);
    // The game asked to quit: no frame runs after it, and the script stops after its line.
    bool quit_requested();

    FrameLoop& frames_;
    Engine& engine_;
    LineWriter& out_;
    const ScriptCommands& commands_;
    Log::SinkId sink_;
    mutable std::mutex log_mutex_;
    std::deque<std::string> log_;
    std::size_t log_first_ = 0;  // the index of log_.front()
    std::size_t log_cursor_ = 0;
    int current_line_ = 0;
    ScriptResult result_;
};

}  // namespace platform
