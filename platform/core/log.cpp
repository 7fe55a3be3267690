/*
 * Passes each line to the registered sinks in the order they were added, and lets a recorder keep
 * copies of what it receives. Writing, adding and removing share one mutex, so no call to a sink
 * is still running once remove_sink() has returned.
 */
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

void Log::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    for (auto& [id, sink] : sinks_) {
        sink(line);
    }
}

Log::SinkId Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    const SinkId id = next_id_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::remove_sink(SinkId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

LogRecorder::LogRecorder(Log& log)
    : log_(log), id_(log.add_sink([this](std::string_view line) {
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
      })) {}

LogRecorder::~LogRecorder() {
    // The sink captures this, so it must go before the members do; the log has to outlive the
    // recorder.
    log_.remove_sink(id_);
}

std::vector<std::string> LogRecorder::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogRecorder::contains(std::string_view line) const {
    return count(line) > 0;
}

std::size_t LogRecorder::count(std::string_view line) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

void LogRecorder::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
