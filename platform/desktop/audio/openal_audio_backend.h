#pragma once

// The audio backend on a sound device through OpenAL Soft. Every voice is one OpenAL source.
// Clips of up to AudioClip::kStreamLongerThan seconds are decoded whole once and shared by the
// voices that play them; longer ones are read a block at a time while they play. A voice with
// any spatial blend is placed at its position (converted with to_right_handed()) for panning
// and Doppler; its volume is heard_gain() of audio_backend.h, computed here every frame, so a
// device hears what the headless backend reports. A clip that cannot be decoded plays as
// silence for the headless backend's default length, so the game's waits still end. A device
// lost while playing is reported once and the voices go on silently. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/voice_table.h"
#include "platform/core/result.h"

namespace platform {

class OpenAlAudioBackend : public AudioBackend {
public:
    using Report = std::function<void(std::string_view line)>;

    // The system's default output device. The error says why there is none.
    static Result<std::unique_ptr<OpenAlAudioBackend>> open_device(Report report);
    // A device with no sound card behind it that mixes only when render() asks: stereo, 32-bit
    // float, at `sample_rate` samples per second.
    static Result<std::unique_ptr<OpenAlAudioBackend>> open_loopback(int sample_rate,
                                                                     Report report);

    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    VoiceId create_voice() override;
    void destroy_voice(VoiceId voice) override;
    void set_clip(VoiceId voice, const AudioClip& clip) override;
    void set_settings(VoiceId voice, const VoiceSettings& settings) override;
    void play(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void unpause(VoiceId voice) override;
    void stop(VoiceId voice) override;
    VoiceState state(VoiceId voice) const override;
    double time(VoiceId voice) const override;
    void set_time(VoiceId voice, double seconds) override;
    void set_listening(bool listening) override;
    void set_listener(const ListenerState& listener) override;
    void set_content_dir(const std::filesystem::path& content_dir) override;
    void advance(double unscaled_seconds) override;

    // Loopback devices only: mixes out.size() / 2 stereo frames, interleaved, into `out`.
    void render(std::span<float> out);

    // A voice of raw samples handed over as they are decoded (a video's sound): stereo,
    // interleaved floats at `sample_rate`, not placed in space, at the listener's gain (full
    // without a listener). It plays what it was given in order and waits, silent, when it runs
    // dry. 0 when OpenAL refuses.
    VoiceId open_sample_stream(int sample_rate);
    void queue_samples(VoiceId stream, std::span<const float> stereo);
    // Seconds given but not heard yet.
    double queued_seconds(VoiceId stream) const;
    void close_sample_stream(VoiceId stream);

private:
    struct Device;
    struct Voice;
    explicit OpenAlAudioBackend(std::unique_ptr<Device> device, Report report);

    Voice* find(VoiceId voice) { return voices_.find(voice); }
    const Voice* find(VoiceId voice) const { return voices_.find(voice); }
    // Stops the voice and frees its source and stream blocks.
    void release(Voice& v);
    // Gives the voice its buffer (or its stream) for its clip; false when the clip has no sound.
    bool prepare(Voice& v);
    void start(Voice& v, double seconds);
    void apply(Voice& v);
    void refill(Voice& v);
    void halt(Voice& v);
    void report_once(const std::string& line);

    std::unique_ptr<Device> device_;
    Report report_;
    VoiceTable<Voice> voices_;
    struct SampleStream;
    std::map<VoiceId, std::unique_ptr<SampleStream>> streams_;
    // Decoded clips by path and channel count; the voices that use one hold it alive.
    struct Buffer;
    std::map<std::pair<std::string, int>, std::weak_ptr<Buffer>> buffers_;
    std::map<std::string, bool, std::less<>> reported_;
    bool listening_ = false;
    ListenerState listener_;
    std::filesystem::path content_dir_;
    bool disconnected_ = false;
};

// The sound backend for a desktop run: OpenAL Soft's default device, or when there is none or
// it fails, one line through `report` ("no sound: REASON; playing silently") and the headless
// backend.
std::unique_ptr<AudioBackend> make_desktop_audio_backend(const OpenAlAudioBackend::Report& report);

}  // namespace platform
