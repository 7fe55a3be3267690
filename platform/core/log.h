#pragma once

// The platform log: plain lines, in the order they were written.
//
// Any thread may write; sinks are called under the log's lock, one line at a time, so a sink
// must not write to the log itself. Lines carry no prefix of their own: what a component writes
// is what a reader sees.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;
    using SinkId = int;

    void write(std::string_view line);

    SinkId add_sink(Sink sink);
    void remove_sink(SinkId id);

private:
    std::mutex mutex_;
    std::vector<std::pair<SinkId, Sink>> sinks_;
    SinkId next_id_ = 1;
};

// Keeps every line written since it was attached; for tests and scripts.
class LogRecorder {
public:
    explicit LogRecorder(Log& log);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;
    void clear();

private:
    Log& log_;
    Log::SinkId id_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace platform
