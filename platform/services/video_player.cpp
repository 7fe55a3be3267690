/*
 * Checks a requested video, reads its length from the container and turns it into a playback whose
 * end a coroutine can await. play_full_screen builds one VideoPlayback that the player and the
 * returned VideoWait share, so touch() and watch_keys() act on the same object that the waiting
 * sequence polls. Nothing here ticks a playback: its end is worked out from real time whenever it
 * is asked for.
 */
#include "platform/services/video_player.h"

#include <memory>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/services/detail/video_file.h"
#include "platform/services/services.h"

namespace platform {

Result<VideoInfo> read_video_info(const std::filesystem::path& file) {
    auto opened = detail::open_video_file(file);
    if (!opened) {
        return make_error(opened.error());
    }
    const AVFormatContext* context = opened.value().format.get();
    const AVStream& video = *context->streams[opened.value().video_index];
    double seconds = 0.0;
    // The container's length comes first, in units of AV_TIME_BASE: 12500000 / 1000000 is 12.5
    // seconds. An unknown length is negative in libavformat, so it fails this test and the
    // stream's own length, counted in ticks of its time base, is tried instead.
    if (context->duration > 0) {
        seconds = static_cast<double>(context->duration) / AV_TIME_BASE;
    } else if (video.duration > 0) {
        seconds = static_cast<double>(video.duration) * av_q2d(video.time_base);
    }
    // The negated test refuses a NaN as well as zero.
    if (!(seconds > 0.0)) {
        return make_error(file.string() + " gives no length");
    }
    return VideoInfo{seconds, video.codecpar->width, video.codecpar->height};
}

VideoPlayback::VideoPlayback(const Time& time, std::filesystem::path file, VideoOptions options,
                             VideoInfo info, std::optional<double> seconds)
    : time_(time),
      file_(std::move(file)),
      options_(options),
      info_(info),
      start_(time.real_time()),
      seconds_(seconds) {}

double VideoPlayback::elapsed() const {
    return time_.real_time() - start_;
}

VideoEnd VideoPlayback::end() const {
    // The clock decides only while no call has set an end, and the result is not stored in end_.
    // Without seconds_ the playback stays kPlaying until finish(), fail() or cancel().
    if (end_ == VideoEnd::kPlaying && seconds_ && elapsed() >= *seconds_) {
        return VideoEnd::kFinished;
    }
    return end_;
}

VideoPlayer::VideoPlayer(Engine& engine, bool backend) : engine_(engine), backend_(backend) {}

VideoPlayer& VideoPlayer::of(Engine& engine) {
    return Services::of(engine).video();
}

VideoPlayer* VideoPlayer::find(Engine& engine) {
    Services* services = Services::find(engine);
    return services != nullptr ? &services->video() : nullptr;
}

VideoWait VideoPlayer::play_full_screen(std::string_view file, VideoOptions options) {
    // This comes before the new file is checked, so a request that then fails has still stopped
    // the video on screen.
    if (current_) {
        current_->cancel();
        current_.reset();
    }
    const std::filesystem::path relative(file);
    const std::filesystem::path path = engine_.content_dir() / relative;
    bool leaves = relative.is_absolute() || relative.empty();
    // The check is on the path's parts, not on where it leads: "a/../b.mp4" is refused although it
    // would stay inside.
    for (const auto& part : relative) {
        leaves = leaves || part == "..";
    }
    std::string problem;
    VideoInfo info;
    std::error_code ec;
    if (leaves) {
        problem = "the path must be inside the content folder";
    } else if (!std::filesystem::is_regular_file(path, ec)) {
        problem = "no such file under " + engine_.content_dir().string();
    } else if (Result<VideoInfo> read = read_video_info(path); !read) {
        problem = read.error();
    } else {
        info = read.value();
    }
    // A backend ends a playback early when the stream is shorter than its container says, but
    // never later than headless would: a run recorded on the desktop replays headless.
    auto playback =
        std::make_shared<VideoPlayback>(engine_.time(), path, options, info, info.seconds);
    // A failed playback never becomes current_, so now_playing() does not report it. It is already
    // done when awaited, so the coroutine does not suspend.
    if (!problem.empty()) {
        engine_.log().write("video " + std::string(file) + " cannot play: " + problem);
        playback->fail();
        return VideoWait(std::move(playback));
    }
    current_ = playback;
    return VideoWait(std::move(playback));
}

std::shared_ptr<VideoPlayback> VideoPlayer::now_playing() const {
    if (current_ && !current_->done()) {
        return current_;
    }
    return nullptr;
}

void VideoPlayer::touch() {
    if (current_ && !current_->done() && current_->options().cancel_on_touch) {
        current_->cancel();
    }
}

void VideoPlayer::watch_keys() {
    if (!current_ || current_->done()) {
        return;
    }
    const Input& input = engine_.input();
    // The cast needs the values of Key to run from 0 up to kCount without gaps; the same holds for
    // Action below.
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::kCount); ++k) {
        if (input.key_down(static_cast<Key>(k))) {
            touch();
            return;
        }
    }
    for (std::size_t a = 0; a < static_cast<std::size_t>(Action::kCount); ++a) {
        if (input.action_down(static_cast<Action>(a))) {
            touch();
            return;
        }
    }
}

}  // namespace platform
