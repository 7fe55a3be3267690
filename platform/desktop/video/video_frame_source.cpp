/*
 * Holds one decoded picture ahead of the one on screen and swaps it in once its time has come,
 * counting those replaced before they could be seen.
 */
#include "platform/desktop/video/video_frame_source.h"

namespace platform {

VideoFrameSource::VideoFrameSource(VideoDecoder decoder) : decoder_(std::move(decoder)) {}

bool VideoFrameSource::advance(double elapsed) {
    bool changed = false;
    while (!stream_done_) {
        if (!has_next_) {
            has_next_ = decoder_.next_frame(next_);
            if (!has_next_) {
                stream_done_ = true;
                break;
            }
        }
        // An early picture waits in next_ for a later call, except the first, which is shown at
        // once.
        if (next_.time > elapsed && shown_.width != 0) {
            break;
        }
        if (changed) {
            ++skipped_;
        }
        std::swap(shown_, next_);
        has_next_ = false;
        changed = true;
    }
    if (stream_done_ && elapsed >= shown_.time + 1.0 / info().frame_rate) {
        ended_ = true;
    }
    return changed;
}

}  // namespace platform
