#pragma once

// Full-screen video playback, awaited from a timed sequence:
//
//     Sequence SplashScreen::run() {
//         co_await VideoPlayer::of(engine()).play_full_screen("video/intro.mp4");
//         engine().scenes().load(next_scene);
//     }
//
// Playback runs on real time, so a pause does not hold it. Headless, a playback ends after a
// set number of real seconds (0: the wait does not suspend at all); on a desktop it ends when
// the video backend calls finish(). A touch on the screen (touch()) cancels a playback that
// allows it. One video plays at a time: starting another cancels the one before. Main thread
// only.

#include <coroutine>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/scheduler.h"

namespace platform {

class Engine;
class Time;

struct VideoOptions {
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    bool cancel_on_touch = true;
};

enum class VideoEnd { kPlaying, kFinished, kCancelled, kFailed };

class VideoPlayback {
public:
    VideoPlayback(const Time& time, std::filesystem::path file, VideoOptions options,
                  std::optional<double> seconds);

    const std::filesystem::path& file() const { return file_; }
    const VideoOptions& options() const { return options_; }
    // Real seconds since the playback began.
    double elapsed() const;
    VideoEnd end() const;
    bool done() const { return end() != VideoEnd::kPlaying; }

    // For the video backend: the stream reached its end, or could not be played.
    void finish() { set_end(VideoEnd::kFinished); }
    void fail() { set_end(VideoEnd::kFailed); }
    void cancel() { set_end(VideoEnd::kCancelled); }

private:
    void set_end(VideoEnd end) {
        if (end_ == VideoEnd::kPlaying) {
            end_ = end;
        }
    }

    const Time& time_;
    std::filesystem::path file_;
    VideoOptions options_;
    double start_;
    std::optional<double> seconds_;
    VideoEnd end_ = VideoEnd::kPlaying;
};

// What `co_await` on a playback gives back: how it ended.
class VideoWait {
public:
    explicit VideoWait(std::shared_ptr<VideoPlayback> playback) : playback_(std::move(playback)) {}

    bool await_ready() const { return playback_->done(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> h) const {
        h.promise().scheduler->park_until(h.promise().id, [p = playback_] { return p->done(); });
    }
    VideoEnd await_resume() const { return playback_->end(); }

    const std::shared_ptr<VideoPlayback>& playback() const { return playback_; }

private:
    std::shared_ptr<VideoPlayback> playback_;
};

class VideoPlayer {
public:
    // `headless_seconds`: how long a headless playback lasts; nullopt when a video backend
    // plays the files and ends them.
    VideoPlayer(Engine& engine, std::optional<double> headless_seconds);

    // Throws std::logic_error when the engine has no Services.
    static VideoPlayer& of(Engine& engine);

    // `file` relative to the content folder. A file that does not exist, or a path that
    // leaves the content folder, is logged and the wait ends at once as kFailed.
    VideoWait play_full_screen(std::string_view file, VideoOptions options = {});
    // The playback on screen, or nullptr.
    std::shared_ptr<VideoPlayback> now_playing() const;
    // A touch anywhere on the screen.
    void touch();

    void set_headless_seconds(std::optional<double> seconds) { headless_seconds_ = seconds; }

private:
    Engine& engine_;
    std::optional<double> headless_seconds_;
    std::shared_ptr<VideoPlayback> current_;
};

}  // namespace platform
