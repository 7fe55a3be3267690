#pragma once

// Full-screen video playback, awaited from a timed sequence:
//
//     Sequence SplashScreen::run() {
//         co_await VideoPlayer::of(engine()).play_full_screen("video/intro.mp4");
//         engine().scenes().load(next_scene);
//     }
//
// Playback runs on real time, so a pause does not hold it. The file's length and frame size are
// read from its container when the playback starts; a file that cannot be read is logged in one
// line and the wait ends at once as kFailed. A playback ends once the file's real length has
// passed, headless and with a video backend alike (so a run replays the same either way); a
// backend shows it and may end it sooner, with finish() when its stream runs out or fail(). A touch
// on the screen (touch()) or any key going down cancels a playback that allows it. One video plays
// at a time: starting another cancels the one before. Main thread only.

#include <coroutine>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/core/scheduler.h"

namespace platform {

class Engine;
class Time;

struct VideoOptions {
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    bool cancel_on_touch = true;
};

enum class VideoEnd { kPlaying, kFinished, kCancelled, kFailed };

// What a video file's container says about it.
struct VideoInfo {
    double seconds = 0.0;
    int width = 0;
    int height = 0;
};

// Opens `file` and reads its length and the frame size of its first video stream. The error
// says why a file is not a playable video (missing, not a known container, no video stream, no
// length).
Result<VideoInfo> read_video_info(const std::filesystem::path& file);

class VideoPlayback {
public:
    // `seconds`: when the playback ends by itself; nullopt for one that only a call ends.
    VideoPlayback(const Time& time, std::filesystem::path file, VideoOptions options,
                  VideoInfo info, std::optional<double> seconds);

    const std::filesystem::path& file() const { return file_; }
    const VideoInfo& info() const { return info_; }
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
    VideoInfo info_;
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
    // `backend`: a video backend shows the files (and may end them sooner than their length).
    VideoPlayer(Engine& engine, bool backend);

    // Throws std::logic_error when the engine has no Services.
    static VideoPlayer& of(Engine& engine);
    // nullptr when the engine has no Services.
    static VideoPlayer* find(Engine& engine);

    // `file` relative to the content folder. A file that does not exist or cannot be read as a
    // video, or a path that leaves the content folder, is logged and the wait ends at once as
    // kFailed.
    VideoWait play_full_screen(std::string_view file, VideoOptions options = {});
    // Whether a video backend shows the playbacks.
    bool has_backend() const { return backend_; }
    // The playback on screen, or nullptr.
    std::shared_ptr<VideoPlayback> now_playing() const;
    // A touch or click anywhere on the screen.
    void touch();
    // Once a frame: a key or an action (a gamepad's button) that went down this frame counts
    // as a touch.
    void watch_keys();

private:
    Engine& engine_;
    bool backend_;
    std::shared_ptr<VideoPlayback> current_;
};

}  // namespace platform
