#include "platform/services/video_player.h"

#include <system_error>

#include "platform/core/engine.h"
#include "platform/services/services.h"

namespace platform {

VideoPlayback::VideoPlayback(const Time& time, std::filesystem::path file, VideoOptions options,
                             std::optional<double> seconds)
    : time_(time),
      file_(std::move(file)),
      options_(options),
      start_(time.real_time()),
      seconds_(seconds) {}

double VideoPlayback::elapsed() const {
    return time_.real_time() - start_;
}

VideoEnd VideoPlayback::end() const {
    if (end_ == VideoEnd::kPlaying && seconds_ && elapsed() >= *seconds_) {
        return VideoEnd::kFinished;
    }
    return end_;
}

VideoPlayer::VideoPlayer(Engine& engine, std::optional<double> headless_seconds)
    : engine_(engine), headless_seconds_(headless_seconds) {}

VideoPlayer& VideoPlayer::of(Engine& engine) {
    return Services::of(engine).video();
}

VideoWait VideoPlayer::play_full_screen(std::string_view file, VideoOptions options) {
    if (current_) {
        current_->cancel();
        current_.reset();
    }
    const std::filesystem::path relative(file);
    auto playback = std::make_shared<VideoPlayback>(
        engine_.time(), engine_.content_dir() / relative, options, headless_seconds_);
    std::string problem;
    bool leaves = relative.is_absolute() || relative.empty();
    for (const auto& part : relative) {
        leaves = leaves || part == "..";
    }
    std::error_code ec;
    if (leaves) {
        problem = "the path must be inside the content folder";
    } else if (!std::filesystem::is_regular_file(playback->file(), ec)) {
        problem = "no such file under " + engine_.content_dir().string();
    }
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

}  // namespace platform
