/*
 * Opens a media file in three steps: open the container, probe its streams, pick the best video
 * stream. Each failure becomes an error text.
 */
#include "platform/services/detail/video_file.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace platform::detail {

std::string av_message(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void FormatCloser::operator()(AVFormatContext* context) const {
    // FFmpeg nulls the pointer it is given; here that is only the local parameter.
    avformat_close_input(&context);
}

Result<OpenedVideoFile> open_video_file(const std::filesystem::path& file) {
    // The log level is global to the process, so this silences FFmpeg for its other users too.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* opened = nullptr;
    if (const int code = avformat_open_input(&opened, file.c_str(), nullptr, nullptr); code < 0) {
        return make_error("cannot open " + file.string() + ": " + av_message(code));
    }
    OpenedVideoFile video;
    // Owned from here on, so the error returns below close the input.
    video.format.reset(opened);
    if (const int code = avformat_find_stream_info(opened, nullptr); code < 0) {
        return make_error("cannot read the streams of " + file.string() + ": " + av_message(code));
    }
    video.video_index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video.video_index < 0) {
        return make_error(file.string() + " has no video stream");
    }
    return video;
}

}  // namespace platform::detail
