#pragma once

// Plays one clip. The settings (volume, pitch, loop) go to the voice when it starts and again
// every frame, and at once through the setters; play_on_awake starts the clip each time the
// source is enabled. Disabling the source stops it. Needs the audio system (install_audio).

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioClip clip;
    // Clamped to 0..1 when handed to the voice.
    float volume = 1.0f;
    // Clamped to 0..3 when handed to the voice.
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_awake = true;

    // From the start, also when playing. A source without a clip logs that and stays silent.
    void play();
    void pause();
    void unpause();
    void stop();

    // Playing and not paused.
    bool is_playing() const;
    bool is_paused() const;
    // Seconds into the clip.
    double time() const;
    void set_time(double seconds);

    void set_volume(float v);
    void set_pitch(float p);
    void set_loop(bool on);
    void set_clip(AudioClip c);

    VoiceSettings voice_settings() const;
    // 0 until the source first plays.
    VoiceId voice() const { return voice_; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class AudioSystem;
    AudioBackend& backend();
    VoiceId ensure_voice();
    void push_settings();

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    AudioClip voice_clip_;
};

}  // namespace platform
