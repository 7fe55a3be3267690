/*
 * Connects the sources and listeners of an engine to its audio backend. Sources and listeners add
 * themselves, and the lists hold handles, so destroyed components are noticed and pruned. Each
 * render updates the sources, passes on the pose of the listener in charge, and then advances the
 * backend, so that the step is played with this frame's settings.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/engine.h"

namespace platform {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        backend_ = std::make_unique<HeadlessAudioBackend>();
    }
}

AudioSystem& AudioSystem::of(Engine& engine) {
    if (AudioSystem* a = engine.system<AudioSystem>()) {
        return *a;
    }
    throw std::logic_error("this engine has no audio: install_audio(engine) was not called");
}

HeadlessAudioBackend* AudioSystem::headless() {
    return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

// Prunes the list as it looks. A listener found disabled has listed_ cleared so that enabling it
// again adds it at the back, behind those that stayed enabled. One switched off and on between two
// calls keeps its place.
AudioListener* AudioSystem::listener() {
    std::erase_if(listeners_, [](const Handle<AudioListener>& h) {
        AudioListener* l = h.get();
        if (l != nullptr && !l->is_active_and_enabled()) {
            l->listed_ = false;
        }
        return l == nullptr || !l->is_active_and_enabled();
    });
    return listeners_.empty() ? nullptr : listeners_.front().get();
}

void AudioSystem::add_source(AudioSource& source) {
    const bool listed =
        std::any_of(sources_.begin(), sources_.end(),
                    [&source](const Handle<AudioSource>& h) { return h.get() == &source; });
    if (!listed) {
        sources_.emplace_back(&source);
    }
}

void AudioSystem::set_listener_gain(float gain) {
    listener_gain_ = std::clamp(gain, 0.0f, 1.0f);
}

void AudioSystem::set_overlay_gain(float gain) {
    // std::clamp would let a NaN through, and it would then spoil the product with the listener
    // gain, so it becomes silence.
    overlay_gain_ = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
}

void AudioSystem::add_listener(AudioListener& listener) {
    listeners_.emplace_back(&listener);
}

void AudioSystem::render(Engine& engine) {
    const double step = engine.time().unscaled_delta();
    // Dead handles must go first, because the loop dereferences each one without a check.
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    for (const Handle<AudioSource>& h : sources_) {
        h->update(step);
    }
    AudioListener* heard_by = listener();
    backend_->set_listening(heard_by != nullptr);
    if (heard_by != nullptr) {
        const Transform& t = heard_by->transform();
        ListenerState state;
        state.position = t.position();
        state.forward = t.forward();
        state.up = t.up();
        // The two gains multiply: 0.5 and 0.5 give 0.25.
        state.gain = listener_gain_ * overlay_gain_;
        // A listener that has just taken over has no move of its own to go by yet.
        if (last_listener_.get() == heard_by && step > 0.0) {
            // listener_state_ still holds the previous pose here, so it may only be overwritten
            // after this.
            state.velocity = (state.position - listener_state_.position) / static_cast<float>(step);
        }
        listener_state_ = state;
        last_listener_ = heard_by;
        backend_->set_listener(state);
    }
    backend_->advance(step);
}

AudioSystem& install_audio(Engine& engine, std::unique_ptr<AudioBackend> backend) {
    if (engine.system<AudioSystem>() != nullptr) {
        throw std::logic_error("install_audio: this engine already has audio");
    }
    AudioSystem& system = engine.add_system(std::make_unique<AudioSystem>(std::move(backend)));
    // The backend learns the content folder before the caller gets the system back and before a
    // source can hand it a clip.
    system.backend().set_content_dir(engine.content_dir());
    return system;
}

}  // namespace platform
