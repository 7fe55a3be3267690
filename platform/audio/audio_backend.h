#pragma once

// What plays sound: voices that each play one clip. The headless backend keeps their state
// exactly and plays nothing; the desktop backend implements the same interface on a sound
// device, and with no device it plays silently, never failing. Main thread only.

#include <cstdint>
#include <filesystem>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace platform {

using VoiceId = std::uint32_t;

enum class VoiceState { kStopped, kPlaying, kPaused };

// How a 3D voice fades between its minimum and maximum distance. Beyond the maximum it
// fades no further; nearer than the minimum it is at full volume.
enum class RolloffMode {
    // min_distance / distance: OpenAL's inverse-distance-clamped model with a rolloff of 1.
    kLogarithmic,
    // 1 at min_distance down to 0 at max_distance: OpenAL's linear-distance-clamped model.
    kLinear,
};

// The factor on a 3D voice's volume at `distance` metres from the listener.
float distance_attenuation(RolloffMode mode, float min_distance, float max_distance,
                           float distance);

struct VoiceSettings {
    // 0..1.
    float volume = 1.0f;
    // Playback rate: 2 plays twice as fast (and an octave higher). 0..3. At 0 the voice holds
    // where it is, as if paused, and still counts as playing; it goes on when the pitch rises.
    float pitch = 1.0f;
    bool loop = false;
    // 0: 2D, heard the same wherever the listener is; 1: 3D, placed and faded by distance; in
    // between, the two mixed in that proportion.
    float spatial_blend = 0.0f;
    // Metres; 0 < min_distance <= max_distance.
    float min_distance = 1.0f;
    float max_distance = 500.0f;
    RolloffMode rolloff = RolloffMode::kLogarithmic;
    // World space, in the engine's left-handed axes (y up, z forward); metres and metres per
    // second. A backend on right-handed axes converts with to_right_handed().
    Vec3 position;
    Vec3 velocity;
};

// Where sound is heard from, in the engine's axes like the voice positions.
struct ListenerState {
    Vec3 position;
    Vec3 velocity;
    // Unit vectors.
    Vec3 forward = Vec3::forward();
    Vec3 up = Vec3::up();
    // A factor on every voice, 0..1.
    float gain = 1.0f;
};

// The one conversion from the engine's left-handed axes to the right-handed ones of OpenAL
// (x right, y up, -z forward): z turns round. For positions, velocities and directions alike.
constexpr Vec3 to_right_handed(Vec3 v) {
    return {v.x, v.y, -v.z};
}

// The factor on a voice's volume for the listener: its volume, the listener's gain and, by its
// spatial blend, the distance fade. Panning is not in it.
float heard_gain(const VoiceSettings& voice, const ListenerState& listener);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Ids are never 0.
    virtual VoiceId create_voice() = 0;
    virtual void destroy_voice(VoiceId voice) = 0;

    // Stops the voice. A clip that is streamed() is read while it plays.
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
    // Once a frame, before advance(), while a listener is enabled.
    virtual void set_listener(const ListenerState& listener) = 0;
    // Where clip paths are relative to; told once, when the audio system is installed.
    virtual void set_content_dir(const std::filesystem::path& content_dir) = 0;

    // Once a frame, in the render step, with the frame's unscaled step in seconds.
    virtual void advance(double unscaled_seconds) = 0;
};

}  // namespace platform
