/*
 * Plays two kinds of sound through OpenAL sources: voices that play clips, and sample streams fed
 * with raw floats. play(), set_time() and a change of channel layout in set_settings() go through
 * start(), which halts the source, lets prepare() pick a whole buffer, a stream or silence, then
 * applies the settings and plays. advance() has to be called regularly, since it refills streams,
 * runs the clock of silent voices and notices sounds that have ended. Voice::state is what the
 * game sees and is kept apart from the source's own state. AL calls act on the current context, so
 * the device is bound before them and has to outlive the sources and buffers.
 */
#include "platform/desktop/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/headless_audio_backend.h"
#include "platform/audio/sound_file.h"

namespace platform {

namespace {

// A streamed voice keeps this many blocks queued, each this long: about a second ahead of
// what is heard, refilled once a frame.
constexpr std::size_t kStreamBlocks = 4;
constexpr double kStreamBlockSeconds = 0.25;

// Converts interleaved floats to 16-bit samples in one or two output channels. `channels` must be
// at least 1, and a trailing partial frame is dropped: 7 samples in 2 channels give 3 frames.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples, int channels,
                                   int out_channels) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(out_channels));
    // Clamping comes first so that loud input saturates instead of overflowing 16 bits: 1.5 gives
    // 32767, -1.0 gives -32767 and 0.5 gives 16384.
    const auto pcm = [](float v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    };
    for (std::size_t f = 0; f < frames; ++f) {
        const float* in = &samples[f * static_cast<std::size_t>(channels)];
        // Down to mono the channels are averaged, not summed, so the mix cannot exceed its loudest
        // input: 0.8 and 0.2 give 0.5. Up to stereo a mono sample goes to both sides.
        if (out_channels == 1) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                sum += in[c];
            }
            out[f] = pcm(sum / static_cast<float>(channels));
        } else if (channels == 1) {
            out[2 * f] = out[2 * f + 1] = pcm(in[0]);
        } else {
            out[2 * f] = pcm(in[0]);
            out[2 * f + 1] = pcm(in[1]);
        }
    }
    return out;
}

// Anything but 1 counts as stereo, so callers must pass 1 or 2; prepare() turns away files with
// other counts.
ALenum format_of(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// The size OpenAL wants is in bytes: 11025 stereo frames are 22050 samples, or 44100 bytes.
// alBufferData copies the samples, so a temporary vector may be passed. The buffer must not be
// attached to a source at the time.
void upload(ALuint buffer, const std::vector<std::int16_t>& pcm, int channels, int rate) {
    alBufferData(buffer, format_of(channels), pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
}

// ALSA's own diagnostics, which it writes to the standard error whatever the program does with
// them (a machine without a sound card gets eight lines of them as OpenAL looks for a device).
void discard_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/,
                          int /*error*/, const char* /*format*/, ...) {}

// Whatever goes wrong with the sound device reaches the player as the backend's one report, so
// the sound libraries keep quiet: ALSA from now on, and OpenAL Soft unless its log level is
// asked for, which it reads the first time it is called.
void quiet_sound_libraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&discard_alsa_message);
        // The last argument, 0, leaves a value already in the environment alone, so a log level
        // set by the user wins.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    });
}

}  // namespace

// Owns the device and its context. The destructor also cleans up after a half-finished open, hence
// the null checks, and it goes in a fixed order: the context stops being current, is destroyed,
// and only then is the device closed.
struct OpenAlAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set only by open_loopback(); null marks a real output device, for which OpenAL Soft does the
    // mixing on its own.
    LPALCRENDERSAMPLESSOFT render = nullptr;

    ~Device() {
        if (context != nullptr) {
            if (alcGetCurrentContext() == context) {
                alcMakeContextCurrent(nullptr);
            }
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }
    // Several backends may live at once (tests); every entry point makes its own current.
    void bind() const {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }
};

// One OpenAL buffer, shared through shared_ptr by the voices that play it. Deleting needs a
// current context and a buffer no source still uses, so a voice must be halted before it lets go
// of its share.
struct OpenAlAudioBackend::Buffer {
    ALuint id = 0;
    ~Buffer() { alDeleteBuffers(1, &id); }
};

// One clip player: the game's view of it (settings, state) beside the OpenAL objects that carry
// the sound. The feed is chosen on the first start after set_clip() and decides which of the later
// fields are in use.
struct OpenAlAudioBackend::Voice {
    ALuint source = 0;
    AudioClip clip;
    VoiceSettings settings;
    VoiceState state = VoiceState::kStopped;
    // How the clip's sound reaches the source: nothing yet, one whole buffer, a stream, or
    // silence (no file, or one that could not be decoded).
    enum class Feed { kNone, kWhole, kStream, kSilent } feed = Feed::kNone;
    // Channels handed to OpenAL, which may be fewer than the file has: a stereo clip placed in
    // space is mixed down to 1.
    int channels = 0;
    int rate = 0;
    // Seconds; the upper limit for start positions and the point where a silent voice ends or
    // wraps.
    double length = 0.0;
    std::shared_ptr<Buffer> whole;
    std::optional<SoundFile> file;
    // Generated together by the first streamed clip and kept for later ones until release(). A
    // first entry of 0 means they do not exist yet.
    std::array<ALuint, kStreamBlocks> blocks{};
    std::vector<ALuint> free_blocks;
    // Frames in each queued block, oldest first, and frames of the clip before the oldest.
    std::deque<std::int64_t> queued;
    // Counts from the start position and moves on only when refill() takes a finished block off
    // the queue. A looping stream keeps counting past the clip's length, and time() wraps it.
    std::int64_t played_frames = 0;
    std::int64_t next_frame = 0;
    bool stream_ended = false;
    // The playing position of a voice with the silent feed, which has no source offset to read;
    // advance() moves it.
    double silent_time = 0.0;
    // The pitch-0 hold: playing for the game, paused on the device.
    bool held = false;
};

Result<std::unique_ptr<OpenAlAudioBackend>> OpenAlAudioBackend::open_device(Report report) {
    // Has to precede alcOpenDevice, because OpenAL Soft reads its log level on the first call into
    // it.
    quiet_sound_libraries();
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (device->device == nullptr) {
        return make_error("no sound device could be opened");
    }
    device->context = alcCreateContext(device->device, nullptr);
    // The context must be current before the constructor runs, as that makes AL calls at once. On
    // failure the unique_ptr destroys whatever was opened, after the error code has been read for
    // the message.
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        return make_error("the sound device refused a context (ALC error " +
                          std::to_string(alcGetError(device->device)) + ")");
    }
    return std::unique_ptr<OpenAlAudioBackend>(
        new OpenAlAudioBackend(std::move(device), std::move(report)));
}

Result<std::unique_ptr<OpenAlAudioBackend>> OpenAlAudioBackend::open_loopback(int sample_rate,
                                                                              Report report) {
    // Asked with a null device because the answer is needed before there is one. The loopback
    // functions belong to an extension, so they are looked up by name below.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        return make_error("OpenAL has no loopback device (ALC_SOFT_loopback)");
    }
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto device = std::make_unique<Device>();
    device->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    device->device = open != nullptr ? open(nullptr) : nullptr;
    if (device->device == nullptr || device->render == nullptr) {
        return make_error("the OpenAL loopback device could not be opened");
    }
    // Name and value pairs closed by a 0. A loopback device has no output format of its own, so it
    // is fixed here, and it must match what render() writes: interleaved stereo floats.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sample_rate,
                                 0};
    device->context = alcCreateContext(device->device, attributes);
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        return make_error("the OpenAL loopback device refused stereo float at " +
                          std::to_string(sample_rate) + " Hz");
    }
    return std::unique_ptr<OpenAlAudioBackend>(
        new OpenAlAudioBackend(std::move(device), std::move(report)));
}

// Takes over a device whose context has already been created, and sets the state that holds for
// the whole context.
OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Device> device, Report report)
    : device_(std::move(device)), report_(std::move(report)) {
    device_->bind();
    // Distance fading is heard_gain()'s, applied as each source's gain; OpenAL only pans.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
}

// One source fed by queue_samples(). `all` lists the buffers ever made for it, for deletion at the
// end; `free` holds those among them that are off the queue.
struct OpenAlAudioBackend::SampleStream {
    ALuint source = 0;
    int rate = 0;
    // Buffers the source has played, for reuse.
    std::vector<ALuint> free;
    std::vector<ALuint> all;
    // Stereo frames queued on the source and not yet played.
    std::deque<std::size_t> queued_frames;
};

VoiceId OpenAlAudioBackend::open_sample_stream(int sample_rate) {
    if (sample_rate <= 0) {
        return 0;
    }
    device_->bind();
    auto stream = std::make_unique<SampleStream>();
    // Clears an error left by an earlier call, so that the check below speaks only for
    // alGenSources.
    alGetError();
    alGenSources(1, &stream->source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // Relative to the listener at distance zero, so the sound stays centred wherever the listener
    // goes.
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(stream->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(stream->source, AL_GAIN, listening_ ? listener_.gain : 1.0f);
    stream->rate = sample_rate;
    // The id comes from the voice table although the stream itself is kept in streams_, so find()
    // is not the way to look it up.
    const VoiceId id = voices_.reserve_id();
    streams_[id] = std::move(stream);
    return id;
}

// Queues one block of samples, reusing a buffer that has finished playing where there is one. New
// buffers are generated only when none is free, so their number follows the longest queue the
// caller builds up. Unknown ids and input shorter than one stereo frame are ignored.
void OpenAlAudioBackend::queue_samples(VoiceId id, std::span<const float> stereo) {
    const auto it = streams_.find(id);
    if (it == streams_.end() || stereo.size() < 2) {
        return;
    }
    SampleStream& s = *it->second;
    device_->bind();
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // A buffer can be filled again only after it has been unqueued. Buffers come back oldest
    // first, so dropping the front of queued_frames keeps it in step with the source's queue.
    for (ALint i = 0; i < processed; ++i) {
        ALuint done = 0;
        alSourceUnqueueBuffers(s.source, 1, &done);
        s.free.push_back(done);
        if (!s.queued_frames.empty()) {
            s.queued_frames.pop_front();
        }
    }
    ALuint buffer = 0;
    if (!s.free.empty()) {
        buffer = s.free.back();
        s.free.pop_back();
    } else {
        alGenBuffers(1, &buffer);
        s.all.push_back(buffer);
    }
    const std::vector<float> samples(stereo.begin(), stereo.end());
    upload(buffer, to_pcm16(samples, 2, 2), 2, s.rate);
    alSourceQueueBuffers(s.source, 1, &buffer);
    s.queued_frames.push_back(samples.size() / 2);
    alSourcef(s.source, AL_GAIN, listening_ ? listener_.gain : 1.0f);
    ALint state = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    // Playing a source that already plays would restart its queue, so this happens only for the
    // first block or after the stream ran dry.
    if (state != AL_PLAYING) {
        alSourcePlay(s.source);
    }
}

double OpenAlAudioBackend::queued_seconds(VoiceId id) const {
    const auto it = streams_.find(id);
    if (it == streams_.end()) {
        return 0.0;
    }
    const SampleStream& s = *it->second;
    device_->bind();
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    ALint offset = 0;
    alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
    std::size_t frames = 0;
    std::size_t index = 0;
    for (const std::size_t n : s.queued_frames) {
        if (index++ >= static_cast<std::size_t>(processed)) {
            frames += n;
        }
    }
    // The counts are unsigned: the min keeps the subtraction from wrapping below zero, and the max
    // treats a negative offset as 0.
    frames -= std::min(frames, static_cast<std::size_t>(std::max(offset, 0)));
    return static_cast<double>(frames) / s.rate;
}

void OpenAlAudioBackend::close_sample_stream(VoiceId id) {
    const auto it = streams_.find(id);
    if (it == streams_.end()) {
        return;
    }
    device_->bind();
    SampleStream& s = *it->second;
    // The order matters: stopping allows the queue to be detached, and buffers can be deleted only
    // when no source holds them.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    alDeleteSources(1, &s.source);
    if (!s.all.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(s.all.size()), s.all.data());
    }
    streams_.erase(it);
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // close_sample_stream() erases the entry it is given, so taking the first one each time ends
    // the loop.
    while (!streams_.empty()) {
        close_sample_stream(streams_.begin()->first);
    }
    device_->bind();
    // Sources go first, then clear() drops the voices' shares of the whole-clip buffers. Both need
    // the context, which lives until device_ is destroyed after this body.
    voices_.for_each([this](Voice& v) { release(v); });
    voices_.clear();
}

void OpenAlAudioBackend::report_once(const std::string& line) {
    // The line's own text is the key, so two clips with different errors each get a report while a
    // repeat is swallowed. A line is remembered even when there is no report function.
    if (reported_.emplace(line, true).second && report_) {
        report_(line);
    }
}

// Frees the voice's OpenAL objects but not its table entry, which the caller removes. The
// whole-clip buffer is let go when the Voice itself is destroyed, by then without a source
// attached.
void OpenAlAudioBackend::release(Voice& v) {
    halt(v);
    alDeleteSources(1, &v.source);
    if (v.blocks[0] != 0) {
        alDeleteBuffers(static_cast<ALsizei>(v.blocks.size()), v.blocks.data());
    }
}

VoiceId OpenAlAudioBackend::create_voice() {
    device_->bind();
    const auto [id, v] = voices_.add();
    alGenSources(1, &v.source);
    return id;
}

void OpenAlAudioBackend::destroy_voice(VoiceId voice) {
    device_->bind();
    if (Voice* v = find(voice)) {
        release(*v);
        voices_.erase(voice);
    }
}

// Brings the source back to an empty one, ready for another buffer or queue. It must be stopped
// first, as OpenAL refuses to change the buffer of a playing or paused source. Detaching also
// empties the queue, so the stream blocks all become free again. The voice's state is left for the
// caller to set.
void OpenAlAudioBackend::halt(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.queued.clear();
    if (v.blocks[0] != 0) {
        v.free_blocks.assign(v.blocks.begin(), v.blocks.end());
    }
    v.held = false;
}

void OpenAlAudioBackend::set_clip(VoiceId voice, const AudioClip& clip) {
    device_->bind();
    if (Voice* v = find(voice)) {
        halt(*v);
        v->clip = clip;
        v->state = VoiceState::kStopped;
        // The file is not opened here: prepare() does that on the next start. Stream blocks are
        // kept for reuse.
        v->feed = Voice::Feed::kNone;
        v->whole.reset();
        v->file.reset();
        v->silent_time = 0.0;
    }
}

// Must be called on a halted voice, as start() does. A silent or streamed feed is kept until
// set_clip() resets it; a whole buffer is kept while its layout suits the spatial setting, and is
// otherwise looked up or decoded again.
bool OpenAlAudioBackend::prepare(Voice& v) {
    // A voice placed in space needs a mono buffer: OpenAL pans only those.
    const bool mono = v.settings.spatial_blend > 0.0f;
    if (v.feed == Voice::Feed::kSilent || (v.feed == Voice::Feed::kStream) ||
        (v.feed == Voice::Feed::kWhole && (v.channels == 1) == mono)) {
        return v.feed != Voice::Feed::kSilent;
    }
    // This may delete the buffer, which works only because halt() has already detached it from the
    // source.
    v.whole.reset();
    // Settles the voice on silence and returns false, so that callers can return its result
    // directly. An empty reason means silence without a report. The clip's own length is used when
    // known, the headless default otherwise.
    const auto silent = [&](const std::string& why) {
        if (!why.empty()) {
            report_once("sound: " + why + "; it plays as silence");
        }
        v.feed = Voice::Feed::kSilent;
        v.length = v.clip.length().value_or(HeadlessAudioBackend::kDefaultClipLength);
        return false;
    };
    if (v.clip.empty() || !v.clip.info()) {
        return silent("");
    }
    Result<SoundFile> opened = SoundFile::open(content_dir_ / v.clip.path());
    if (!opened) {
        return silent(opened.error());
    }
    SoundFile file = std::move(opened).value();
    const SoundInfo info = file.info();
    if (info.channels < 1 || info.channels > 2 || info.frames == 0) {
        return silent(v.clip.path() + " has " + std::to_string(info.channels) + " channels and " +
                      std::to_string(info.frames) +
                      " frames; only mono or stereo clips with sound are played");
    }
    v.rate = info.sample_rate;
    v.length = info.seconds;
    if (v.clip.streamed()) {
        v.channels = mono ? 1 : info.channels;
        v.file.emplace(std::move(file));
        if (v.blocks[0] == 0) {
            alGenBuffers(static_cast<ALsizei>(v.blocks.size()), v.blocks.data());
            v.free_blocks.assign(v.blocks.begin(), v.blocks.end());
        }
        v.feed = Voice::Feed::kStream;
        return true;
    }
    const int channels = mono ? 1 : info.channels;
    // Channels are part of the key because one stereo file can be wanted both ways: mixed to 1
    // channel for a voice in space and with 2 for a flat one. The weak pointer lets the buffer go
    // with its last voice, after which the next use decodes again.
    std::weak_ptr<Buffer>& cached = buffers_[{v.clip.path(), channels}];
    v.whole = cached.lock();
    if (!v.whole) {
        v.whole = std::make_shared<Buffer>();
        alGenBuffers(1, &v.whole->id);
        upload(v.whole->id, to_pcm16(file.read_all(), info.channels, channels), channels,
               info.sample_rate);
        cached = v.whole;
    }
    v.channels = channels;
    v.feed = Voice::Feed::kWhole;
    return true;
}

// Takes finished blocks off the queue, then fills free ones from the file until none is left or
// the clip ends. Called by start() for the first blocks and by advance() afterwards.
void OpenAlAudioBackend::refill(Voice& v) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !v.queued.empty(); ++i) {
        ALuint done = 0;
        alSourceUnqueueBuffers(v.source, 1, &done);
        v.free_blocks.push_back(done);
        v.played_frames += v.queued.front();
        v.queued.pop_front();
    }
    const SoundInfo& info = v.file->info();
    // Rounded up to whole frames: 11025 at 44100 Hz, and 5513 at 22050 Hz, where a quarter second
    // is 5512.5.
    const auto block_frames =
        static_cast<std::size_t>(std::ceil(kStreamBlockSeconds * info.sample_rate));
    std::vector<float> samples(block_frames * static_cast<std::size_t>(info.channels));
    while (!v.free_blocks.empty() && !v.stream_ended) {
        std::int64_t got = v.file->read(samples);
        // Looping happens here, by reading on from the start of the file. If that read gives
        // nothing either, the stream counts as ended, which keeps an unreadable file from looping
        // forever.
        if (got == 0 && v.settings.loop) {
            v.file->seek(0);
            got = v.file->read(samples);
        }
        if (got == 0) {
            v.stream_ended = true;
            break;
        }
        // The last block of a clip may be short, so only the frames read are uploaded; the vector
        // is restored to full size for the next read.
        samples.resize(static_cast<std::size_t>(got * info.channels));
        const ALuint block = v.free_blocks.back();
        v.free_blocks.pop_back();
        upload(block, to_pcm16(samples, info.channels, v.channels), v.channels, info.sample_rate);
        alSourceQueueBuffers(v.source, 1, &block);
        v.queued.push_back(got);
        samples.resize(block_frames * static_cast<std::size_t>(info.channels));
    }
}

// Plays the clip from `seconds` on, whatever the voice was doing, and leaves its state playing. A
// caller that wants it paused has to pause it afterwards.
void OpenAlAudioBackend::start(Voice& v, double seconds) {
    halt(v);
    v.state = VoiceState::kPlaying;
    if (!prepare(v)) {
        v.silent_time = std::clamp(seconds, 0.0, v.length);
        apply(v);
        return;
    }
    // The clamp comes after prepare(), which is what sets the length.
    seconds = std::clamp(seconds, 0.0, v.length);
    if (v.feed == Voice::Feed::kWhole) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.whole->id));
        alSourcei(v.source, AL_LOOPING, v.settings.loop ? AL_TRUE : AL_FALSE);
        alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
    } else {
        // Source looping would repeat the queued blocks instead of the clip; refill() does the
        // looping for streams.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        const auto frame = static_cast<std::int64_t>(seconds * v.rate);
        v.file->seek(frame);
        v.played_frames = frame;
        v.stream_ended = false;
        refill(v);
    }
    apply(v);
    alSourcePlay(v.source);
    // apply() could not do this above, since pausing a source that is not yet playing has no
    // effect. Playing and pausing at once parks it at its start position.
    if (v.settings.pitch <= 0.0f) {
        alSourcePause(v.source);
        v.held = true;
    }
}

// Pushes settings and listener to the source, and starts or holds it as the pitch crosses 0. It
// does not start a fresh voice; that is left to start().
void OpenAlAudioBackend::apply(Voice& v) {
    const VoiceSettings& s = v.settings;
    const float gain = listening_ && !disconnected_ ? heard_gain(s, listener_) : 0.0f;
    alSourcef(v.source, AL_GAIN, gain);
    alSourcef(v.source, AL_MAX_GAIN, 1.0f);
    if (s.spatial_blend > 0.0f) {
        const Vec3 p = to_right_handed(s.position);
        const Vec3 u = to_right_handed(s.velocity);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
        alSource3f(v.source, AL_VELOCITY, u.x, u.y, u.z);
    } else {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(v.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    }
    // OpenAL accepts only a positive pitch, so 0 and below are expressed by pausing the source,
    // further down.
    if (s.pitch > 0.0f) {
        alSourcef(v.source, AL_PITCH, s.pitch);
    }
    if (v.feed == Voice::Feed::kWhole) {
        alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    }
    if (v.state != VoiceState::kPlaying || v.feed == Voice::Feed::kSilent ||
        v.feed == Voice::Feed::kNone) {
        return;
    }
    // `held` makes each pause and resume happen once per crossing, not every frame. Voices the
    // game has paused or stopped returned above, so a change of pitch cannot wake them.
    if (s.pitch <= 0.0f && !v.held) {
        alSourcePause(v.source);
        v.held = true;
    } else if (s.pitch > 0.0f && v.held) {
        alSourcePlay(v.source);
        v.held = false;
    }
}

void OpenAlAudioBackend::set_settings(VoiceId voice, const VoiceSettings& settings) {
    device_->bind();
    if (Voice* v = find(voice)) {
        const bool was_spatial = v->settings.spatial_blend > 0.0f;
        v->settings = settings;
        if (v->state != VoiceState::kStopped && v->feed == Voice::Feed::kWhole &&
            was_spatial != (settings.spatial_blend > 0.0f)) {
            // The voice now needs the other channel layout: restart it where it was.
            const VoiceState state = v->state;
            // Has to be read before start(), which detaches the buffer and with it the position.
            const double at = time(voice);
            start(*v, at);
            if (state == VoiceState::kPaused) {
                pause(voice);
            }
            return;
        }
        apply(*v);
    }
}

void OpenAlAudioBackend::play(VoiceId voice) {
    device_->bind();
    if (Voice* v = find(voice)) {
        start(*v, 0.0);
    }
}

void OpenAlAudioBackend::pause(VoiceId voice) {
    device_->bind();
    if (Voice* v = find(voice); v != nullptr && v->state == VoiceState::kPlaying) {
        v->state = VoiceState::kPaused;
        alSourcePause(v->source);
    }
}

void OpenAlAudioBackend::unpause(VoiceId voice) {
    device_->bind();
    if (Voice* v = find(voice); v != nullptr && v->state == VoiceState::kPaused) {
        v->state = VoiceState::kPlaying;
        if (v->feed == Voice::Feed::kWhole || v->feed == Voice::Feed::kStream) {
            // With a pitch of 0 the source stays paused and is only marked held; apply() resumes
            // it when the pitch rises.
            if (v->settings.pitch > 0.0f) {
                alSourcePlay(v->source);
                v->held = false;
            } else {
                v->held = true;
            }
        }
    }
}

void OpenAlAudioBackend::stop(VoiceId voice) {
    device_->bind();
    if (Voice* v = find(voice)) {
        halt(*v);
        v->state = VoiceState::kStopped;
        v->silent_time = 0.0;
    }
}

VoiceState OpenAlAudioBackend::state(VoiceId voice) const {
    const Voice* v = find(voice);
    return v != nullptr ? v->state : VoiceState::kStopped;
}

double OpenAlAudioBackend::time(VoiceId voice) const {
    const Voice* v = find(voice);
    if (v == nullptr || v->state == VoiceState::kStopped) {
        return 0.0;
    }
    device_->bind();
    switch (v->feed) {
        case Voice::Feed::kWhole: {
            ALfloat seconds = 0.0f;
            alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
            return seconds;
        }
        case Voice::Feed::kStream: {
            ALint offset = 0;
            alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
            // The offset counts from the start of the queue, finished blocks included until
            // refill() removes them, so the sum stays continuous. At 44100 Hz, 22050 played frames
            // and an offset of 11025 give 0.75 s. With looping, 65 s into a 60 s clip reads 5 s.
            const double seconds = static_cast<double>(v->played_frames + offset) / v->rate;
            return v->settings.loop && v->length > 0.0 ? std::fmod(seconds, v->length) : seconds;
        }
        case Voice::Feed::kSilent:
        case Voice::Feed::kNone:
            break;
    }
    return v->silent_time;
}

void OpenAlAudioBackend::set_time(VoiceId voice, double seconds) {
    device_->bind();
    Voice* v = find(voice);
    if (v == nullptr) {
        return;
    }
    if (v->state == VoiceState::kStopped) {
        // Like a voice that is started there and paused at once, the way the headless one
        // keeps a time on a stopped voice is not observable: a stopped voice reads 0.
        return;
    }
    const VoiceState state = v->state;
    start(*v, seconds);
    // start() always leaves the voice playing, so a paused one is paused again at its new
    // position.
    if (state == VoiceState::kPaused) {
        pause(voice);
    }
}

void OpenAlAudioBackend::set_listening(bool listening) {
    // Only stored: voices pick it up at their next apply(), sample streams at the next
    // queue_samples() or set_listener().
    listening_ = listening;
}

void OpenAlAudioBackend::set_listener(const ListenerState& listener) {
    device_->bind();
    listener_ = listener;
    const Vec3 p = to_right_handed(listener.position);
    const Vec3 u = to_right_handed(listener.velocity);
    const Vec3 f = to_right_handed(listener.forward);
    const Vec3 up = to_right_handed(listener.up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListener3f(AL_VELOCITY, u.x, u.y, u.z);
    // OpenAL takes both vectors in one array, forward first and then up.
    const ALfloat orientation[] = {f.x, f.y, f.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    for (auto& [id, stream] : streams_) {
        alSourcef(stream->source, AL_GAIN, listening_ ? listener_.gain : 1.0f);
    }
}

void OpenAlAudioBackend::set_content_dir(const std::filesystem::path& content_dir) {
    content_dir_ = content_dir;
}

// The per-frame step for the voices: it follows the listener, keeps streams filled and turns
// finished voices to stopped. A stopped voice keeps its clip and can be played again.
void OpenAlAudioBackend::advance(double unscaled_seconds) {
    device_->bind();
    if (!disconnected_ &&
        alcIsExtensionPresent(device_->device, "ALC_EXT_disconnect") != ALC_FALSE) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device_->device, alcGetEnumValue(device_->device, "ALC_CONNECTED"), 1,
                       &connected);
        if (connected == ALC_FALSE) {
            // From here on apply() sets voices to zero gain, and the device is not asked again.
            disconnected_ = true;
            report_once("sound: the sound device was lost; playing silently");
        }
    }
    voices_.for_each([&](Voice& v) {
        if (v.state != VoiceState::kPlaying) {
            apply(v);
            return;
        }
        if (v.feed == Voice::Feed::kSilent) {
            // A negative pitch counts as 0, so the clock never runs backwards. With a 1 s loop,
            // 0.9 s plus a 0.2 s frame at pitch 1 wraps to 0.1 s; without looping the voice stops.
            v.silent_time += unscaled_seconds * std::max(0.0f, v.settings.pitch);
            if (v.silent_time >= v.length) {
                if (v.settings.loop && v.length > 0.0) {
                    v.silent_time = std::fmod(v.silent_time, v.length);
                } else {
                    v.state = VoiceState::kStopped;
                    v.silent_time = 0.0;
                }
            }
            return;
        }
        // Refilling comes before the check for a stopped source, so an empty queue there means the
        // clip is over, not merely late.
        if (v.feed == Voice::Feed::kStream) {
            refill(v);
        }
        apply(v);
        ALint al_state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &al_state);
        if (al_state == AL_STOPPED && !v.held) {
            if (v.feed == Voice::Feed::kStream && !v.queued.empty()) {
                // Starved between two frames: carry on with what is queued.
                alSourcePlay(v.source);
                return;
            }
            halt(v);
            v.state = VoiceState::kStopped;
        }
    });
}

void OpenAlAudioBackend::render(std::span<float> out) {
    device_->bind();
    if (device_->render == nullptr) {
        // A real device does its own mixing, so the caller gets silence instead of stale memory.
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    device_->render(device_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

std::unique_ptr<AudioBackend> make_desktop_audio_backend(const OpenAlAudioBackend::Report& report) {
    Result<std::unique_ptr<OpenAlAudioBackend>> opened = OpenAlAudioBackend::open_device(report);
    // open_device() took its own copy of `report`, so the original is still there for the fallback
    // line below.
    if (opened) {
        return std::move(opened).value();
    }
    if (report) {
        report("no sound: " + opened.error() + "; playing silently");
    }
    return std::make_unique<HeadlessAudioBackend>();
}

}  // namespace platform
