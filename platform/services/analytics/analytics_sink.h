#pragma once

// The analytics SDK the game ships with: events go to a local file, one JSON line each.
//
// A dependency check finishes on the sink's background thread with the status set for it
// ("Available" unless a test says otherwise); its continuation runs in the frame pass (step 7)
// `check_frames` frames after the check started, at the earliest. Each event becomes the line
//     {"name":"Level_Complete3","time":"2024-05-01T12:00:00.250Z"}
// (UTC, milliseconds) appended with one write (line_file.h). Event names are checked as the
// service checks them: 1 to 40 letters, digits and underscores, starting with a letter; a name
// that fails, like a file that cannot be written, is reported in the log and nothing is written.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/analytics/analytics_sdk.h"
#include "platform/services/analytics/line_file.h"

namespace platform {

class Log;

struct AnalyticsSinkSettings {
    // Usually events.jsonl in the data folder.
    std::filesystem::path events_file;
    DependencyStatus check_status = DependencyStatus::kAvailable;
    // Frames from the start of a check to its continuation, at least 1.
    int check_frames = 1;
    // The time written with each event; the system clock when empty.
    std::function<std::chrono::system_clock::time_point()> clock;
};

inline constexpr std::size_t kMaxEventNameLength = 40;
inline constexpr const char* kEventsFileName = "events.jsonl";

// Succeeds when `name` may be sent, else says what is wrong with it.
Status check_event_name(std::string_view name);
// The event's line, without the newline.
std::string event_line(std::string_view name, std::chrono::system_clock::time_point time);

class AnalyticsSink : public AnalyticsSdk {
public:
    // Opens the events file; a file that cannot be opened is reported in `log` once.
    AnalyticsSink(Log& log, AnalyticsSinkSettings settings);
    ~AnalyticsSink() override;

    std::shared_ptr<DependencyCheck> check_and_fix_dependencies() override;
    void log_event(std::string_view name) override;

    // For checks started from now on.
    void set_check_status(DependencyStatus status);
    const std::filesystem::path& events_file() const { return file_.path(); }
    // Events written to the file so far.
    int events_written() const { return written_; }

    // Step 7: runs the continuations of the checks that are due.
    void animate(Engine& engine) override;

private:
    struct Pending {
        std::shared_ptr<DependencyCheck> check;
        int frames_left = 1;
    };

    void work();

    Log& log_;
    AnalyticsSinkSettings settings_;
    LineFile file_;
    int written_ = 0;
    std::vector<Pending> pending_;

    std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<std::pair<std::shared_ptr<DependencyCheck>, DependencyStatus>> background_;
    bool stopping_ = false;
    std::thread worker_;
};

// Installs an AnalyticsSink writing to `settings.events_file` in `engine` and returns it.
AnalyticsSink& install_analytics_sink(Engine& engine, AnalyticsSinkSettings settings);

}  // namespace platform
