#pragma once

// What plays sound: voices that each play one clip. The headless backend keeps their state
// exactly and plays nothing; the desktop backend implements the same interface on a sound
// device, and with no device it plays silently, never failing. Main thread only.

#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace platform {

using VoiceId = std::uint32_t;

enum class VoiceState { kStopped, kPlaying, kPaused };

struct VoiceSettings {
    // 0..1.
    float volume = 1.0f;
    // Playback rate: 2 plays twice as fast (and an octave higher). 0..3.
    float pitch = 1.0f;
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Ids are never 0.
    virtual VoiceId create_voice() = 0;
    virtual void destroy_voice(VoiceId voice) = 0;

    // Stops the voice.
    virtual void set_clip(VoiceId voice, const AudioClip& clip) = 0;
    // Takes effect at once, also on a playing voice.
    virtual void set_settings(VoiceId voice, const VoiceSettings& settings) = 0;

    // From the start, also when already playing.
    virtual void play(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    // Resumes a paused voice; does nothing otherwise.
    virtual void unpause(VoiceId voice) = 0;
    // Back to the start.
    virtual void stop(VoiceId voice) = 0;

    virtual VoiceState state(VoiceId voice) const = 0;
    // Seconds into the clip.
    virtual double time(VoiceId voice) const = 0;
    virtual void set_time(VoiceId voice, double seconds) = 0;

    // Whether an enabled listener hears the voices.
    virtual void set_listening(bool listening) = 0;

    // Once a frame, in the render step, with the frame's unscaled step in seconds.
    virtual void advance(double unscaled_seconds) = 0;
};

}  // namespace platform
