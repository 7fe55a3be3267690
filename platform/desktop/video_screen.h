#pragma once

// Plays the VideoPlayer's full-screen video on the desktop: when a playback appears it opens
// the file with VideoDecoder, and each frame shows the picture due at the playback's elapsed
// time (VideoFrameSource, so the video keeps its own frame rate whatever the display's), fitted
// to the frame with the playback's background around it, over everything else drawn. Its sound
// goes to a sample stream of the OpenAL backend when the engine has one. The playback is
// finished once its last picture has been shown, failed (with one log line) when the file
// cannot be decoded; a skipped one is dropped at once. Needs the current GL context.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/audio/audio_backend.h"
#include "platform/desktop/video/video_frame_source.h"

namespace platform {

class Engine;
class OpenAlAudioBackend;
class VideoPlayback;

class VideoScreen {
public:
    VideoScreen();
    ~VideoScreen();
    VideoScreen(const VideoScreen&) = delete;
    VideoScreen& operator=(const VideoScreen&) = delete;

    // Once a frame, with the frame's framebuffer bound, `width` x `height` pixels.
    void draw(Engine& engine, int width, int height);

    bool playing() const { return source_.has_value(); }
    // Pictures shown and skipped (late) in the current or last playback.
    std::int64_t frames_shown() const { return shown_; }
    long long frames_skipped() const { return skipped_; }

private:
    void start(Engine& engine, const std::shared_ptr<VideoPlayback>& playback);
    void stop();

    std::shared_ptr<VideoPlayback> playback_;
    std::optional<VideoFrameSource> source_;
    OpenAlAudioBackend* sound_backend_ = nullptr;
    VoiceId sound_ = 0;
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned texture_ = 0;
    int texture_width_ = 0;
    int texture_height_ = 0;
    std::int64_t shown_ = 0;
    long long skipped_ = 0;
};

}  // namespace platform
