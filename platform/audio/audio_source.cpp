#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

constexpr float kMaxPitch = 3.0f;

const auto registration = register_component<AudioSource>("AudioSource")
                              .field("clip", &AudioSource::clip)
                              .field("volume", &AudioSource::volume)
                              .field("pitch", &AudioSource::pitch)
                              .field("loop", &AudioSource::loop)
                              .field("play_on_awake", &AudioSource::play_on_awake)
                              .operation("play", &AudioSource::play)
                              .operation("pause", &AudioSource::pause)
                              .operation("unpause", &AudioSource::unpause)
                              .operation("stop", &AudioSource::stop);

}  // namespace

AudioBackend& AudioSource::backend() {
    if (system_ == nullptr) {
        system_ = &AudioSystem::of(engine());
    }
    return system_->backend();
}

VoiceId AudioSource::ensure_voice() {
    if (voice_ == 0) {
        voice_ = backend().create_voice();
        system_->add_source(*this);
    }
    if (!(voice_clip_ == clip)) {
        backend().set_clip(voice_, clip);
        voice_clip_ = clip;
    }
    return voice_;
}

VoiceSettings AudioSource::voice_settings() const {
    return VoiceSettings{std::clamp(volume, 0.0f, 1.0f), std::clamp(pitch, 0.0f, kMaxPitch), loop};
}

void AudioSource::push_settings() {
    if (voice_ != 0) {
        backend().set_settings(voice_, voice_settings());
    }
}

void AudioSource::play() {
    if (!is_active_and_enabled()) {
        engine().log().write("AudioSource on " + object().path() +
                             " cannot play: it is disabled or its object is inactive");
        return;
    }
    if (clip.empty()) {
        engine().log().write("AudioSource on " + object().path() + " has no clip to play");
        return;
    }
    const VoiceId v = ensure_voice();
    backend().set_settings(v, voice_settings());
    backend().play(v);
}

void AudioSource::pause() {
    if (voice_ != 0) {
        backend().pause(voice_);
    }
}

void AudioSource::unpause() {
    if (voice_ != 0) {
        backend().unpause(voice_);
    }
}

void AudioSource::stop() {
    if (voice_ != 0) {
        backend().stop(voice_);
    }
}

bool AudioSource::is_playing() const {
    return voice_ != 0 && system_->backend().state(voice_) == VoiceState::kPlaying;
}

bool AudioSource::is_paused() const {
    return voice_ != 0 && system_->backend().state(voice_) == VoiceState::kPaused;
}

double AudioSource::time() const {
    return voice_ != 0 ? system_->backend().time(voice_) : 0.0;
}

void AudioSource::set_time(double seconds) {
    if (!clip.empty()) {
        backend().set_time(ensure_voice(), seconds);
    }
}

void AudioSource::set_volume(float v) {
    volume = v;
    push_settings();
}

void AudioSource::set_pitch(float p) {
    pitch = p;
    push_settings();
}

void AudioSource::set_loop(bool on) {
    loop = on;
    push_settings();
}

void AudioSource::set_clip(AudioClip c) {
    clip = std::move(c);
    if (voice_ != 0) {
        ensure_voice();
    }
}

void AudioSource::on_enable() {
    if (play_on_awake) {
        play();
    }
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::on_destroy() {
    if (voice_ != 0) {
        backend().destroy_voice(voice_);
        voice_ = 0;
    }
}

}  // namespace platform
