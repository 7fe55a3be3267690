#include "platform/audio/audio_system.h"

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
    sources_.emplace_back(&source);
}

void AudioSystem::add_listener(AudioListener& listener) {
    listeners_.emplace_back(&listener);
}

void AudioSystem::render(Engine& engine) {
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    for (const Handle<AudioSource>& h : sources_) {
        h->push_settings();
    }
    backend_->set_listening(listener() != nullptr);
    backend_->advance(engine.time().unscaled_delta());
}

AudioSystem& install_audio(Engine& engine, std::unique_ptr<AudioBackend> backend) {
    if (engine.system<AudioSystem>() != nullptr) {
        throw std::logic_error("install_audio: this engine already has audio");
    }
    return engine.add_system(std::make_unique<AudioSystem>(std::move(backend)));
}

}  // namespace platform
