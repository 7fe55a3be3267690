#pragma once

// A video file decoded in order: the pictures of its first video stream as RGBA frames and the
// sound of its first audio stream as stereo float samples at kAudioRate. Decoding is on the
// calling thread and reads the file as needed; a picture waits in the decoder until it is
// asked for, while the sound decoded along the way piles up until take_audio(). Main thread
// only (or any one thread).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/result.h"

namespace platform {

struct VideoStreamInfo {
    int width = 0;
    int height = 0;
    // Frames per second of the picture (its average rate).
    double frame_rate = 0.0;
    // The stream's frame count as the container states it, or, when it does not, the
    // duration times the frame rate, rounded.
    std::int64_t frame_count = 0;
    // Seconds.
    double seconds = 0.0;
    bool has_audio = false;
};

// One picture: width * height RGBA pixels, 8 bits each, rows from the top, no padding.
struct VideoFrame {
    int width = 0;
    int height = 0;
    // Seconds from the start of the video when it is shown.
    double time = 0.0;
    std::vector<std::uint8_t> rgba;
};

class VideoDecoder {
public:
    static constexpr int kAudioRate = 48000;

    // The error names the file and what is wrong: missing, not a container FFmpeg knows, no
    // video stream, or a codec it cannot decode.
    static Result<VideoDecoder> open(const std::filesystem::path& file);

    VideoDecoder(VideoDecoder&&) noexcept;
    VideoDecoder& operator=(VideoDecoder&&) noexcept;
    ~VideoDecoder();

    const VideoStreamInfo& info() const { return info_; }
    // The next picture into `out` (its buffer reused); false at the end of the stream or on a
    // decoding error (then error() says which).
    bool next_frame(VideoFrame& out);
    // Stereo samples, interleaved, decoded since the last call.
    std::vector<float> take_audio();
    // Empty while decoding goes well.
    const std::string& error() const;
    // Back to the first frame.
    void rewind();

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    VideoStreamInfo info_;
};

}  // namespace platform
