#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_SERVICES) && !defined(ARMY_INSIDE_PLATFORM_DESKTOP_VIDEO)
#error \
    "platform/services/detail/ is private to platform/services, its tests and platform/desktop/video"
#endif

// Opening a video file with FFmpeg's libavformat, shared by the headless video player (which
// reads only its length and size) and the desktop decoder (which decodes it). FFmpeg's types
// stay declared only; their users include the FFmpeg headers themselves.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/result.h"

struct AVFormatContext;

namespace platform::detail {

// FFmpeg's text for a negative return code.
std::string av_message(int code);

struct FormatCloser {
    void operator()(AVFormatContext* context) const;
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;

struct OpenedVideoFile {
    FormatContext format;
    // The best video stream's index in format->streams.
    int video_index = -1;
};

// Opens the file, reads its streams and finds its video stream, with FFmpeg's own logging
// silenced; an error names the file and what failed.
Result<OpenedVideoFile> open_video_file(const std::filesystem::path& file);

}  // namespace platform::detail
