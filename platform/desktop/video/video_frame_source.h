#pragma once

// Paces a decoded video at its own frame rate whatever the display's: each display frame the
// player tells it how many real seconds have passed since the video began, and it gives the
// picture due at that moment, skipping pictures that are late. The renderer uploads frame()
// to a texture when advance() says it changed. The sound decoded so far waits in
// take_audio() for whoever plays it.

#include <memory>
#include <vector>

#include "platform/desktop/video/video_decoder.h"

namespace platform {

class VideoFrameSource {
public:
    explicit VideoFrameSource(VideoDecoder decoder);

    const VideoStreamInfo& info() const { return decoder_.info(); }
    // `elapsed`: real seconds since the start. True when frame() is a new picture.
    bool advance(double elapsed);
    // The picture on screen; empty (width 0) before the first advance().
    const VideoFrame& frame() const { return shown_; }
    // True once the last picture has been shown for its full frame time.
    bool ended() const { return ended_; }
    // Pictures decoded but never shown because they were late.
    long long skipped() const { return skipped_; }
    std::vector<float> take_audio() { return decoder_.take_audio(); }
    // The error that stopped decoding, or empty.
    const std::string& error() const { return decoder_.error(); }

private:
    VideoDecoder decoder_;
    VideoFrame shown_;
    VideoFrame next_;
    bool has_next_ = false;
    bool stream_done_ = false;
    bool ended_ = false;
    long long skipped_ = 0;
};

}  // namespace platform
