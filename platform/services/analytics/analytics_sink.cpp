/*
 * Checks event names and appends accepted events to a file as JSON objects, while one worker
 * thread finishes dependency checks whose continuations run from animate(). A new check enters two
 * lists: background_, shared with the worker under mutex_, and pending_, which is used without a
 * lock. Starting checks and animating must therefore happen on the same thread.
 */
#include "platform/services/analytics/analytics_sink.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr int kMillisPerSecond = 1000;

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, negative where char is signed, are not taken for
        // control characters and pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string utc_text(std::chrono::system_clock::time_point time) {
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(since_epoch / kMillisPerSecond);
    auto millis = static_cast<int>(since_epoch % kMillisPerSecond);
    // Division truncates towards zero, so times before 1970 can leave a negative remainder: -1 ms
    // splits into 0 s and -1 ms, corrected here to -1 s and 999 ms.
    if (millis < 0) {
        millis += kMillisPerSecond;
        --seconds;
    }
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", millis);
    return std::string(text, length) + fraction;
}

}  // namespace

Status check_event_name(std::string_view name) {
    if (name.empty()) {
        return make_error("an event needs a name");
    }
    if (name.size() > kMaxEventNameLength) {
        return make_error("longer than " + std::to_string(kMaxEventNameLength) + " characters");
    }
    if (!is_letter(name.front())) {
        return make_error("it must start with a letter");
    }
    for (const char c : name) {
        if (!is_letter(c) && !is_digit(c) && c != '_') {
            return make_error("only letters, digits and underscores may be used");
        }
    }
    return {};
}

std::string event_line(std::string_view name, std::chrono::system_clock::time_point time) {
    return "{\"name\":" + json_string(name) + ",\"time\":" + json_string(utc_text(time)) + "}";
}

AnalyticsSink::AnalyticsSink(Log& log, AnalyticsSinkSettings settings)
    : log_(log), settings_(std::move(settings)), file_(settings_.events_file) {
    if (settings_.check_frames < 1) {
        throw std::invalid_argument("an analytics dependency check takes at least 1 frame");
    }
    if (!settings_.clock) {
        settings_.clock = [] { return std::chrono::system_clock::now(); };
    }
    if (!file_.is_open()) {
        log_.write("analytics: events will not be recorded: " + file_.error());
    }
    // Started last, once the settings have been checked: a throw after this point would destroy a
    // joinable thread, which ends the program.
    worker_ = std::thread([this] { work(); });
}

AnalyticsSink::~AnalyticsSink() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        stopping_ = true;
    }
    woken_.notify_all();
    worker_.join();
}

void AnalyticsSink::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        woken_.wait(lock, [this] { return stopping_ || !background_.empty(); });
        // Tests the list, not stopping_: checks queued before destruction are still finished, and
        // the thread ends only when none is left.
        if (background_.empty()) {
            return;
        }
        auto [check, status] = std::move(background_.front());
        background_.pop_front();
        // Finishing runs unlocked, so new checks can be queued meanwhile.
        lock.unlock();
        check->finish(status);
        // Dropped before locking again, because animate() counts references to tell whether a
        // caller still holds the check.
        check.reset();
        lock.lock();
    }
}

std::shared_ptr<DependencyCheck> AnalyticsSink::check_and_fix_dependencies() {
    auto check = std::make_shared<DependencyCheck>();
    pending_.push_back({check, settings_.check_frames});
    {
        std::lock_guard lock(mutex_);
        background_.emplace_back(check, settings_.check_status);
    }
    woken_.notify_all();
    return check;
}

void AnalyticsSink::set_check_status(DependencyStatus status) {
    settings_.check_status = status;
}

void AnalyticsSink::log_event(std::string_view name) {
    if (const Status checked = check_event_name(name); !checked) {
        log_.write("analytics: event " + json_string(name) + " not sent: " + checked.error());
        return;
    }
    if (const Status appended = file_.append(event_line(name, settings_.clock())); !appended) {
        log_.write("analytics: event " + json_string(name) + " not recorded: " + appended.error());
        return;
    }
    // Counts only events that were appended; rejected names and failed writes return earlier.
    ++written_;
}

void AnalyticsSink::animate(Engine& /*engine*/) {
    // Continuations may start checks of their own: those join the list for a later frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // With check_frames at 3, a check falls due on the third animate() after it was started.
        if (--it->frames_left <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& entry : due) {
        // The worker may not have reached this check when its frames run out, hence the wait
        // before the continuation is tried.
        entry.check->wait();
        const bool ran = entry.check->run_continuation();
        // A check whose caller still holds it may get its continuation later.
        if (!ran && entry.check.use_count() > 1) {
            // Tried again on the next frame, and so on until a continuation runs or nobody else
            // holds the check.
            entry.frames_left = 1;
            pending_.push_back(std::move(entry));
        }
    }
}

AnalyticsSink& install_analytics_sink(Engine& engine, AnalyticsSinkSettings settings) {
    auto sink = std::make_unique<AnalyticsSink>(engine.log(), std::move(settings));
    return static_cast<AnalyticsSink&>(install_analytics_sdk(engine, std::move(sink)));
}

}  // namespace platform
