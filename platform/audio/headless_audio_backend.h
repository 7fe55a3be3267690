#pragma once

// Keeps every voice's state exactly and plays nothing. A playing voice's time advances by the
// unscaled frame step times its pitch in every frame's render step, the frame it was started
// in included. At the end of the clip a looping voice wraps around and any other stops and
// goes back to 0. A clip without a file lasts default_clip_length() seconds. A voice at pitch 0
// keeps playing without moving on. The listener, content folder and spatial settings are kept
// as given; heard_gain() is what a device would hear of a voice.

#include "platform/audio/audio_backend.h"
#include "platform/audio/voice_table.h"

namespace platform {

class HeadlessAudioBackend : public AudioBackend {
public:
    static constexpr double kDefaultClipLength = 1.0;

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
    void set_listening(bool listening) override { listening_ = listening; }
    void set_listener(const ListenerState& listener) override { listener_ = listener; }
    void set_content_dir(const std::filesystem::path& content_dir) override {
        content_dir_ = content_dir;
    }
    void advance(double unscaled_seconds) override;

    double default_clip_length() const { return default_length_; }
    void set_default_clip_length(double seconds) { default_length_ = seconds; }
    bool listening() const { return listening_; }
    const ListenerState& listener() const { return listener_; }
    const std::filesystem::path& content_dir() const { return content_dir_; }
    // The voice's volume as the listener hears it (heard_gain() in audio_backend.h) while it
    // plays and a listener is enabled; 0 otherwise.
    float heard_gain(VoiceId voice) const;
    std::size_t voice_count() const { return voices_.size(); }
    // The settings a voice was last given.
    VoiceSettings settings(VoiceId voice) const;
    // The clip's length as this backend plays it.
    double length(VoiceId voice) const;

private:
    struct Voice {
        AudioClip clip;
        VoiceSettings settings;
        VoiceState state = VoiceState::kStopped;
        double time = 0.0;
    };
    double length_of(const Voice& v) const;

    VoiceTable<Voice> voices_;
    double default_length_ = kDefaultClipLength;
    bool listening_ = false;
    ListenerState listener_;
    std::filesystem::path content_dir_;
};

}  // namespace platform
