/*
 * Decodes a video file through FFmpeg into RGBA pictures with their times and interleaved stereo
 * float sound. open() finds the streams, opens their decoders and works out size, rate and length.
 * next_frame() then pulls packets through receive_picture() until a picture is ready; sound
 * packets met on the way are decoded into a buffer that take_audio() empties, so sound only
 * arrives as pictures are asked for. Both decoders share one frame and one packet, which are
 * unreferenced before their next use. rewind() returns everything to the start.
 */
#include "platform/desktop/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <string>

#include "platform/services/detail/video_file.h"

namespace platform {

namespace {

using detail::av_message;

// FFmpeg's free functions take the address of a pointer and null it; here that is the operator's
// own copy, so the unique_ptr is not touched. sws_freeContext below takes the plain pointer.
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct ResampleFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};

// Makes a decoder for one stream. The stream's parameters must be copied into the context before
// it is opened, since they carry the size, format and extra data the decoder starts from. On an
// early return the unique_ptr frees the half-made context.
Result<std::unique_ptr<AVCodecContext, CodecFreer>> open_codec(const AVStream& stream,
                                                               const std::string& file) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        return make_error(file + ": no decoder for its " +
                          avcodec_get_name(stream.codecpar->codec_id) + " stream");
    }
    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    if (const int code = avcodec_parameters_to_context(context.get(), stream.codecpar); code < 0) {
        return make_error(file + ": " + av_message(code));
    }
    if (const int code = avcodec_open2(context.get(), codec, nullptr); code < 0) {
        return make_error(file + ": cannot open the " + codec->name +
                          " decoder: " + av_message(code));
    }
    return context;
}

}  // namespace

// All that belongs to one open file. Members are destroyed in reverse order, so the decoders go
// before the container they were set up from.
struct VideoDecoder::State {
    std::string file;
    detail::FormatContext format;
    std::unique_ptr<AVCodecContext, CodecFreer> video;
    std::unique_ptr<AVCodecContext, CodecFreer> audio;
    int video_index = -1;
    int audio_index = -1;
    // Shared by both decoders: sound is decoded only while the video decoder has no picture to
    // give, so a picture waiting for conversion is not overwritten.
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScaleFreer> scale;
    std::unique_ptr<SwrContext, ResampleFreer> resample;
    // Left and right samples in turn at kAudioRate; grows until take_audio() or rewind() empties
    // it.
    std::vector<float> audio_out;
    // Set once the container gives no more packets; the video decoder may still hold pictures
    // then.
    bool input_done = false;
    // Set at the end or on a failure; next_frame() then keeps returning false until rewind().
    bool video_done = false;
    std::string error;
    double frame_rate = 0.0;
    // Pictures given since the start or the last rewind, used to time those that carry no
    // timestamp.
    std::int64_t frames_out = 0;

    // Decodes the current packet and appends its sound to audio_out. A packet the decoder refuses
    // is skipped without setting `error`, so faults in the sound do not stop the pictures.
    void decode_audio_packet() {
        if (avcodec_send_packet(audio.get(), packet.get()) < 0) {
            return;
        }
        while (avcodec_receive_frame(audio.get(), frame.get()) >= 0) {
            // Made from the first decoded frame, which tells the real layout, format and rate, and
            // then kept until rewind(). If it cannot be made, this frame is dropped and the next
            // one tries again.
            if (!resample) {
                SwrContext* made = nullptr;
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate,
                                        &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format),
                                        frame->sample_rate, 0, nullptr) < 0 ||
                    swr_init(made) < 0) {
                    swr_free(&made);
                    av_frame_unref(frame.get());
                    continue;
                }
                resample.reset(made);
            }
            // An upper bound that counts samples the resampler still holds. The buffer grows to it
            // and is cut back to what came out: with 100 floats present and a capacity of 1100 it
            // grows to 2300, and 1024 samples converted leave 2148.
            const int capacity = swr_get_out_samples(resample.get(), frame->nb_samples);
            const std::size_t at = audio_out.size();
            audio_out.resize(at + static_cast<std::size_t>(capacity) * 2);
            // Packed stereo has a single plane, so one output pointer is enough.
            auto* out = reinterpret_cast<std::uint8_t*>(audio_out.data() + at);
            const int got = swr_convert(resample.get(), &out, capacity,
                                        const_cast<const std::uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
            // A failed conversion gives a negative count, taken as 0, which leaves the earlier
            // sound as it was.
            audio_out.resize(at + static_cast<std::size_t>(std::max(got, 0)) * 2);
            av_frame_unref(frame.get());
        }
    }

    // Reads packets until the video decoder has a picture; false at the end.
    bool receive_picture() {
        // The decoder is asked first and fed only when it wants more, because one packet may yield
        // no picture or several.
        while (true) {
            const int received = avcodec_receive_frame(video.get(), frame.get());
            if (received >= 0) {
                return true;
            }
            if (received == AVERROR_EOF) {
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                error = file + ": " + av_message(received);
                return false;
            }
            // The decoder wants more but the input has run out, so going on would loop for ever.
            if (input_done) {
                return false;
            }
            const int read = av_read_frame(format.get(), packet.get());
            // Any read failure counts as the end of the input. The null packet makes the decoder
            // hand out the pictures it held back for reordering, so the loop goes on until it
            // reports the end.
            if (read < 0) {
                input_done = true;
                avcodec_send_packet(video.get(), nullptr);
                continue;
            }
            if (packet->stream_index == video_index) {
                const int sent = avcodec_send_packet(video.get(), packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    error = file + ": " + av_message(sent);
                    av_packet_unref(packet.get());
                    return false;
                }
            } else if (packet->stream_index == audio_index && audio) {
                // Packets of any other stream fall through and are dropped.
                decode_audio_packet();
            }
            av_packet_unref(packet.get());
        }
    }
};

Result<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file) {
    auto state = std::make_unique<State>();
    state->file = file.string();
    // Checked first so that a missing file gets a plain message rather than one from FFmpeg.
    if (!std::filesystem::is_regular_file(file)) {
        return make_error("no video file " + state->file);
    }
    auto file_opened = detail::open_video_file(file);
    if (!file_opened) {
        return make_error(file_opened.error());
    }
    state->format = std::move(file_opened.value().format);
    state->video_index = file_opened.value().video_index;
    AVFormatContext* opened = state->format.get();
    const AVStream& stream = *opened->streams[state->video_index];
    auto video = open_codec(stream, state->file);
    if (!video) {
        return make_error(video.error());
    }
    state->video = std::move(video).value();
    // Negative when the file has no sound, which is not an error.
    state->audio_index = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (state->audio_index >= 0) {
        auto audio = open_codec(*opened->streams[state->audio_index], state->file);
        // A sound track that cannot be decoded leaves a silent video, not an unplayable one.
        if (audio) {
            state->audio = std::move(audio).value();
        } else {
            state->audio_index = -1;
        }
    }

    VideoStreamInfo info;
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    // The average rate is preferred and the stream's base rate stands in when it is unknown. Rates
    // are fractions: 30000/1001 is about 29.97 pictures a second.
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        return make_error(state->file + " does not say its frame rate");
    }
    info.frame_rate = av_q2d(rate);
    // A stream's duration is in its own time base: 900000 units of 1/90000 s are 10 s. The
    // container's, used when the stream gives none, is in units of 1/AV_TIME_BASE s.
    if (stream.duration > 0) {
        info.seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    } else if (opened->duration > 0) {
        info.seconds = static_cast<double>(opened->duration) / AV_TIME_BASE;
    }
    // Without a stored count it is estimated from the length: 10 s at 29.97 a second is 299.7,
    // rounded to 300.
    info.frame_count =
        stream.nb_frames > 0
            ? stream.nb_frames
            : static_cast<std::int64_t>(std::llround(info.seconds * info.frame_rate));
    if (info.width <= 0 || info.height <= 0 || info.seconds <= 0.0) {
        return make_error(state->file + " has no frame size or no length");
    }
    info.has_audio = state->audio != nullptr;
    // Must be set before the state is moved into the decoder on the next line.
    state->frame_rate = info.frame_rate;
    VideoDecoder decoder(std::move(state));
    decoder.info_ = info;
    return decoder;
}

// These are defined here, where State is complete, because its unique_ptr needs the full type to
// delete it.
VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;
VideoDecoder::~VideoDecoder() = default;

// Gives the next picture, or false at the end or on a failure; error() is empty in the first case
// and tells the cause in the second.
bool VideoDecoder::next_frame(VideoFrame& out) {
    State& s = *state_;
    if (s.video_done || !s.receive_picture()) {
        s.video_done = true;
        return false;
    }
    AVFrame& f = *s.frame;
    // Returns the same converter while the picture's size and format stay the same, and otherwise
    // frees it and makes another. It takes over the old pointer, hence release(); keeping it in
    // the unique_ptr would free it twice. Pictures that change size midway are still scaled to the
    // size open() reported.
    s.scale.reset(sws_getCachedContext(
        s.scale.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format), info_.width,
        info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.scale) {
        s.error = s.file + ": cannot convert its pictures to RGBA";
        s.video_done = true;
        av_frame_unref(&f);
        return false;
    }
    out.width = info_.width;
    out.height = info_.height;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding: a width of 1920 gives 7680 bytes a row.
    int strides[4] = {out.width * 4, 0, 0, 0};
    sws_scale(s.scale.get(), f.data, f.linesize, 0, f.height, planes, strides);
    const AVStream& stream = *s.format->streams[s.video_index];
    // Times count from the stream's own start: a timestamp of 6006 with a start of 3003 in units
    // of 1/90000 s is about 0.033 s. Without a timestamp the picture's number is divided by the
    // rate, so number 60 at 30 a second is at 2 s.
    const std::int64_t pts = f.best_effort_timestamp;
    const double start =
        stream.start_time != AV_NOPTS_VALUE ? static_cast<double>(stream.start_time) : 0.0;
    out.time = pts != AV_NOPTS_VALUE ? (static_cast<double>(pts) - start) * av_q2d(stream.time_base)
                                     : static_cast<double>(s.frames_out) / s.frame_rate;
    ++s.frames_out;
    av_frame_unref(&f);
    return true;
}

std::vector<float> VideoDecoder::take_audio() {
    std::vector<float> out;
    // Swapping leaves the buffer empty, so each sample is handed out once.
    out.swap(state_->audio_out);
    return out;
}

const std::string& VideoDecoder::error() const {
    return state_->error;
}

// Goes back to the start for another playing.
void VideoDecoder::rewind() {
    State& s = *state_;
    av_seek_frame(s.format.get(), s.video_index, 0, AVSEEK_FLAG_BACKWARD);
    // Flushing drops the pictures and references from before the seek and ends the draining begun
    // by the null packet; without it the decoder would take no new packets after the end.
    avcodec_flush_buffers(s.video.get());
    if (s.audio) {
        avcodec_flush_buffers(s.audio.get());
    }
    // The resampler may hold samples from the old position; the next sound frame makes a new one.
    s.resample.reset();
    s.audio_out.clear();
    s.input_done = false;
    s.video_done = false;
    s.error.clear();
    // Times worked out from the picture count start at 0 again.
    s.frames_out = 0;
}

}  // namespace platform
