/*
 * Runs a parsed script line by line and gives its commands what they work with: frames, objects,
 * argument parsing, expectations and the log. run() hands each line to run_line(), which finds the
 * command and calls it with this runner. A command reports an expectation through expect(), after
 * which the script goes on, or throws, which run_line() turns into the error that ends the script.
 * Log lines arrive through a sink into a queue guarded by log_mutex_; lines may be dropped from
 * its front, so positions in the log are absolute.
 */
#include "app/runner/script_runner.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/services/services.h"

namespace platform {

namespace {

// About 190 days at 60 fps: far past any scenario, and a typo like `advance 1e12` is refused
// instead of hanging the run.
constexpr std::int64_t kMaxFrames = 1'000'000'000;

std::string in_quotes(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Succeeds only when the whole word is used up, so "12x", "+5" and an empty word fail.
// `out_of_range` lets the caller tell a number that is too large from text that is no number.
template <typename T>
bool parse_whole(std::string_view word, T& out, bool& out_of_range) {
    const char* first = word.data();
    const char* last = first + word.size();
    const auto result = std::from_chars(first, last, out);
    out_of_range = result.ec == std::errc::result_out_of_range;
    return result.ec == std::errc{} && result.ptr == last;
}

// Takes decimal and exponent forms such as "1.5" or "1e3". For "0x10" the parse stops after the 0,
// and the unread rest makes it an error.
template <typename T>
T parse_number(std::string_view word) {
    T value{};
    const char* first = word.data();
    const char* last = first + word.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Asks for the end of the word as well, so "1e999" is out of range while "1e999x" is reported
    // as not a number.
    if (result.ec == std::errc::result_out_of_range && result.ptr == last) {
        throw ScriptError("number out of range: " + in_quotes(word));
    }
    if (word.empty() || result.ec != std::errc{} || result.ptr != last) {
        throw ScriptError("expected a number, found " + in_quotes(word));
    }
    // from_chars accepts "inf" and "nan", so they have to be refused here.
    if (!std::isfinite(value)) {
        throw ScriptError("expected a finite number, found " + in_quotes(word));
    }
    return value;
}

// A stream keeps messages short: 1e12 shows as 1e+12, where std::to_string would spell out every
// digit and six decimals.
std::string describe(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

}  // namespace

// An error outranks failed expectations: a script with two failures that then meets a bad line
// gives 2, not 1.
int ScriptResult::exit_code() const {
    if (!error.empty()) {
        return 2;
    }
    return failed > 0 ? 1 : 0;
}

std::string ScriptResult::summary() const {
    return "script: " + std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

// The sink holds `this`, so the runner must stay at its address until the destructor removes it.
// It copies each line under the lock, as lines can be logged from other threads while a command
// reads them.
ScriptRunner::ScriptRunner(FrameLoop& frames, LineWriter& out, const ScriptCommands& commands)
    : frames_(frames),
      engine_(frames.engine()),
      out_(out),
      commands_(commands),
      sink_(engine_.log().add_sink([this](std::string_view line) {
          std::lock_guard lock(log_mutex_);
          log_.emplace_back(line);
      })) {}

ScriptRunner::~ScriptRunner() {
    engine_.log().remove_sink(sink_);
}

// An engine without Services cannot have been asked to quit, so the script simply goes on.
bool ScriptRunner::quit_requested() {
    Services* services = engine_.system<Services>();
    return services != nullptr && services->device().quit_requested();
}

ScriptResult ScriptRunner::run(const Script& script) {
    // Clears the counts and error of an earlier run; the log lines kept so far and the cursor
    // stay.
    result_ = {};
    for (const ScriptLine& line : script.lines) {
        current_line_ = line.line;
        run_line(line);
        if (!result_.error.empty()) {
            break;
        }
        // Tested after the line, so the command that ran the quitting frame completes and its
        // expectations count. An error on that same line takes precedence.
        if (quit_requested()) {
            out_.write("quit at script:" + std::to_string(line.line) +
                       "; the lines after it do not run");
            break;
        }
    }
    return result_;
}

void ScriptRunner::run_line(const ScriptLine& line) {
    const std::string at = "script:" + std::to_string(line.line) + ": ";
    if (line.words.empty()) {
        return;
    }
    std::string name = line.words[0];
    std::size_t first_arg = 1;
    const ScriptCommand* command = nullptr;
    // The two-word name is tried first. `expect log "a b"` finds "expect log" and leaves one
    // argument; `click X` finds no "click X", so it falls back to "click" with X as its argument.
    if (line.words.size() >= 2) {
        std::string two = name + " " + line.words[1];
        if ((command = commands_.find(two)) != nullptr) {
            name = std::move(two);
            first_arg = 2;
        }
    }
    if (command == nullptr) {
        command = commands_.find(name);
    }
    if (command == nullptr) {
        // Tells a wholly unknown word from the first half of a two-word command: `expect` alone
        // lists the forms it needs, and `expect` with a wrong second word names both words and
        // lists them too.
        const std::vector<std::string> forms = commands_.forms_of(name);
        if (forms.empty()) {
            result_.error = at + "unknown command " + in_quotes(name);
        } else if (line.words.size() < 2) {
            result_.error = at + name + " needs one of: " + join(forms);
        } else {
            result_.error = at + "unknown command " + in_quotes(name + " " + line.words[1]) + " (" +
                            name + " takes one of: " + join(forms) + ")";
        }
        return;
    }
    const std::vector<std::string> args(line.words.begin() + static_cast<std::ptrdiff_t>(first_arg),
                                        line.words.end());
    if (args.size() < command->min_args || args.size() > command->max_args) {
        const std::string found =
            std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments");
        result_.error =
            at + name +
            (command->usage.empty() ? ": takes no arguments" : ": expected " + command->usage) +
            ", found " + found;
        return;
    }
    // Exceptions other than ScriptError are caught as well, so a failure inside engine code ends
    // the script with its line number instead of leaving run_game().
    try {
        command->run(*this, args);
    } catch (const ScriptError& e) {
        result_.error = at + name + ": " + e.what();
    } catch (const std::exception& e) {
        result_.error = at + name + ": " + e.what();
    }
}

void ScriptRunner::run_frames(std::int64_t count) {
    if (count < 0 || count > kMaxFrames) {
        throw ScriptError("cannot run " + std::to_string(count) + " frames (0 to " +
                          std::to_string(kMaxFrames) + ")");
    }
    // The count is an upper bound, as a quit requested during a frame stops the loop before the
    // next one.
    for (std::int64_t i = 0; i < count && !quit_requested(); ++i) {
        frames_.run_frame();
    }
}

// The limit is worked out at the fixed step even in real time, where the number of frames run may
// differ. It also refuses an infinite time, which run_for() would take as endless.
void ScriptRunner::advance(double seconds) {
    // Refuses a bad time before any frame runs.
    frames_for(seconds);
    frames_.run_for(seconds, [this] { return !quit_requested(); });
}

std::int64_t ScriptRunner::frames_for(double seconds) const {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        throw ScriptError("expected a time of 0 seconds or more, found " + describe(seconds));
    }
    const double frames = frames_.frames_for(seconds);
    // Compared as a double before the cast below, because converting a double too large for int64
    // is undefined behaviour.
    if (frames > static_cast<double>(kMaxFrames)) {
        throw ScriptError("cannot run " + describe(seconds) + " seconds at " +
                          std::to_string(fps()) + " fps (at most " + std::to_string(kMaxFrames) +
                          " frames)");
    }
    return static_cast<std::int64_t>(frames);
}

// Never returns a missing object: that becomes a script error naming the current scene, so
// commands need no null test.
SceneObject& ScriptRunner::object(std::string_view path) {
    if (path.empty()) {
        throw ScriptError("an empty object path");
    }
    SceneObject* found = engine_.find(path);
    if (found == nullptr) {
        throw ScriptError("no object at " + in_quotes(path) + " in scene " +
                          in_quotes(engine_.scenes().current().name()));
    }
    return *found;
}

// `found` is used only on failure. The FAIL line goes straight to the output and not through the
// platform log, so it cannot be matched by a later look at the log.
void ScriptRunner::expect(bool held, std::string_view found) {
    if (held) {
        ++result_.passed;
        return;
    }
    ++result_.failed;
    out_.write("FAIL script:" + std::to_string(current_line_) + ": " + std::string(found));
}

std::vector<std::string> ScriptRunner::log_lines_from(std::size_t from) const {
    std::lock_guard lock(log_mutex_);
    const std::size_t skip = from > log_first_ ? from - log_first_ : 0;
    if (skip >= log_.size()) {
        return {};
    }
    return {log_.begin() + static_cast<std::ptrdiff_t>(skip), log_.end()};
}

void ScriptRunner::set_log_cursor(std::size_t index) {
    std::lock_guard lock(log_mutex_);
    log_cursor_ = index;
    while (!log_.empty() && log_first_ < index) {
        log_.pop_front();
        ++log_first_;
    }
}

std::size_t ScriptRunner::retained_log_lines() const {
    std::lock_guard lock(log_mutex_);
    return log_.size();
}

int ScriptRunner::int_argument(std::string_view word) {
    int value = 0;
    bool out_of_range = false;
    if (!parse_whole(word, value, out_of_range)) {
        throw ScriptError(out_of_range ? "number out of range for an int: " + in_quotes(word)
                                       : "expected a whole number, found " + in_quotes(word));
    }
    return value;
}

std::int64_t ScriptRunner::count_argument(std::string_view word) {
    std::int64_t value = 0;
    bool out_of_range = false;
    // A negative number parses well, so it is refused here and gets the "0 or more" message rather
    // than the range one.
    if (!parse_whole(word, value, out_of_range) || value < 0) {
        throw ScriptError(out_of_range ? "count out of range: " + in_quotes(word)
                                       : "expected a count of 0 or more, found " + in_quotes(word));
    }
    return value;
}

// Parsed directly as a float, so the nine digits the recorder writes give the same value back.
// "1e39" is out of range here but fine for number_argument().
float ScriptRunner::float_argument(std::string_view word) {
    return parse_number<float>(word);
}

double ScriptRunner::number_argument(std::string_view word) {
    return parse_number<double>(word);
}

// Takes exactly these two lower-case words; "True", "1" and "yes" are errors.
bool ScriptRunner::bool_argument(std::string_view word) {
    if (word == "true") {
        return true;
    }
    if (word == "false") {
        return false;
    }
    throw ScriptError("expected true or false, found " + in_quotes(word));
}

Key ScriptRunner::key_argument(std::string_view word) {
    if (const auto key = key_from_name(word)) {
        return *key;
    }
    throw ScriptError("unknown key name " + in_quotes(word) +
                      " (names are like Escape, Enter, Space, Up, A, 0, LeftShift)");
}

}  // namespace platform
