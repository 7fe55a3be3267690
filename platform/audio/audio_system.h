#pragma once

// The sound of one engine: the backend, the sources that have voices, the listeners. In the
// render step (step 9 of a frame) it hands every voice its source's settings and the backend
// the listener's pose, then advances the backend by the frame's unscaled step, so sound goes
// on during a pause. Velocities are the moves since the last frame over that step. The
// backend is told the engine's content folder when the system is installed. Installed once by
// whoever builds the engine: install_audio(engine) for the headless backend, or with the
// desktop's backend.

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"

namespace platform {

class AudioListener;
class AudioSource;
class Engine;
class HeadlessAudioBackend;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    // Throws std::logic_error naming install_audio when the engine has none.
    static AudioSystem& of(Engine& engine);

    AudioBackend& backend() { return *backend_; }
    // The backend when it is the headless one, else nullptr.
    HeadlessAudioBackend* headless();
    // The first enabled listener, or nullptr.
    AudioListener* listener();

    // The factor on everything heard, 0..1 (clamped); 1 at first.
    float listener_gain() const { return listener_gain_; }
    void set_listener_gain(float gain);
    // A factor on top of the listener gain, 0..1 (clamped), for an overlay that ducks the
    // game's sound while it is up (a full-screen ad); 1 at first. Kept apart so that neither
    // the overlay nor the game overwrites the other's setting.
    float overlay_gain() const { return overlay_gain_; }
    void set_overlay_gain(float gain);
    // What the backend was last told of the listener.
    const ListenerState& listener_state() const { return listener_state_; }

    // Once for each source; further calls do nothing.
    void add_source(AudioSource& source);
    void add_listener(AudioListener& listener);

    void render(Engine& engine) override;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Handle<AudioSource>> sources_;
    std::vector<Handle<AudioListener>> listeners_;
    float listener_gain_ = 1.0f;
    float overlay_gain_ = 1.0f;
    ListenerState listener_state_;
    Handle<AudioListener> last_listener_;
};

// `backend` nullptr: the headless backend. Throws std::logic_error when the engine already
// has an audio system.
AudioSystem& install_audio(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);

}  // namespace platform
