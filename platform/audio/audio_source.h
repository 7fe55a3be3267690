#pragma once

// Plays one clip. The settings (volume, pitch, loop, the spatial ones, and the object's world
// position with the velocity it moved at over the last frame) go to the voice when it starts
// and again every frame, and at once through the setters; play_on_awake starts the clip each
// time the source is enabled. play_one_shot() plays a clip over whatever the source plays, on a
// voice of its own freed at its end. Disabling or stopping the source stops it all. Needs the
// audio system (install_audio).

#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"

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
    // 0: 2D; 1: 3D (VoiceSettings).
    float spatial_blend = 0.0f;
    // Metres; the voice gets min_distance at least 0.01 and max_distance at least that.
    float min_distance = 1.0f;
    float max_distance = 500.0f;
    RolloffMode rolloff_mode = RolloffMode::kLogarithmic;

    // From the start, also when playing. A source without a clip logs that and stays silent.
    void play();
    void pause();
    void unpause();
    void stop();
    // Plays `clip` once from the start at volume * volume_scale, overlapping the source's own
    // clip and other one-shots, not looping. A source that cannot play logs why, as play().
    void play_one_shot(const AudioClip& clip, float volume_scale = 1.0f);
    // One-shot voices still playing.
    std::size_t one_shots_playing() const;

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
    // Once a frame from the audio system: the velocity from the move since the last frame,
    // then the settings to every voice; one-shots that ended are freed.
    void update(double unscaled_seconds);
    bool can_play(const AudioClip& c);

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    AudioClip voice_clip_;
    struct OneShot {
        VoiceId voice = 0;
        float volume_scale = 1.0f;
    };
    std::vector<OneShot> one_shots_;
    Vec3 last_position_;
    bool moved_before_ = false;
    Vec3 velocity_;
};

// "logarithmic" or "linear".
template <>
struct FieldCodec<RolloffMode> {
    static std::string type_name() { return "rolloff_mode"; }
    static Status read(const FieldValue& v, RolloffMode& out, LoadContext& context);
};

}  // namespace platform
