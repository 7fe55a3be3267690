/*
 * Simulates playback by keeping a state and a time for each voice, with no sound output. Control
 * calls change the state at once, while time moves only in advance(), which also ends or wraps
 * voices that reach their clip's length. Calls with an id that is not in the table do nothing, and
 * queries on one return stopped, zero or default values.
 */
#include "platform/audio/headless_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace platform {

VoiceId HeadlessAudioBackend::create_voice() {
    return voices_.add().first;
}

void HeadlessAudioBackend::destroy_voice(VoiceId voice) {
    voices_.erase(voice);
}

double HeadlessAudioBackend::length_of(const Voice& v) const {
    return v.clip.length().value_or(default_length_);
}

// A new clip leaves the voice stopped at 0, so it needs another play().
void HeadlessAudioBackend::set_clip(VoiceId voice, const AudioClip& clip) {
    if (Voice* v = voices_.find(voice)) {
        v->clip = clip;
        v->state = VoiceState::kStopped;
        v->time = 0.0;
    }
}

void HeadlessAudioBackend::set_settings(VoiceId voice, const VoiceSettings& settings) {
    if (Voice* v = voices_.find(voice)) {
        v->settings = settings;
    }
}

// Restarts from 0 in any state, a paused voice included; unpause() is the call that keeps the
// position.
void HeadlessAudioBackend::play(VoiceId voice) {
    if (Voice* v = voices_.find(voice)) {
        v->state = VoiceState::kPlaying;
        v->time = 0.0;
    }
}

void HeadlessAudioBackend::pause(VoiceId voice) {
    if (Voice* v = voices_.find(voice); v != nullptr && v->state == VoiceState::kPlaying) {
        v->state = VoiceState::kPaused;
    }
}

void HeadlessAudioBackend::unpause(VoiceId voice) {
    // Only a paused voice resumes, so this cannot start a stopped one.
    if (Voice* v = voices_.find(voice); v != nullptr && v->state == VoiceState::kPaused) {
        v->state = VoiceState::kPlaying;
    }
}

void HeadlessAudioBackend::stop(VoiceId voice) {
    if (Voice* v = voices_.find(voice)) {
        v->state = VoiceState::kStopped;
        v->time = 0.0;
    }
}

VoiceState HeadlessAudioBackend::state(VoiceId voice) const {
    const Voice* v = voices_.find(voice);
    return v != nullptr ? v->state : VoiceState::kStopped;
}

double HeadlessAudioBackend::time(VoiceId voice) const {
    const Voice* v = voices_.find(voice);
    return v != nullptr ? v->time : 0.0;
}

void HeadlessAudioBackend::set_time(VoiceId voice, double seconds) {
    if (Voice* v = voices_.find(voice)) {
        v->time = std::clamp(seconds, 0.0, length_of(*v));
    }
}

VoiceSettings HeadlessAudioBackend::settings(VoiceId voice) const {
    const Voice* v = voices_.find(voice);
    return v != nullptr ? v->settings : VoiceSettings{};
}

double HeadlessAudioBackend::length(VoiceId voice) const {
    const Voice* v = voices_.find(voice);
    return v != nullptr ? length_of(*v) : 0.0;
}

float HeadlessAudioBackend::heard_gain(VoiceId voice) const {
    const Voice* v = voices_.find(voice);
    if (v == nullptr || v->state != VoiceState::kPlaying || !listening_) {
        return 0.0f;
    }
    // The qualifier is needed because the member of the same name hides the free function.
    return platform::heard_gain(v->settings, listener_);
}

void HeadlessAudioBackend::advance(double unscaled_seconds) {
    voices_.for_each([&](Voice& v) {
        if (v.state != VoiceState::kPlaying) {
            return;
        }
        const double length = length_of(v);
        v.time += unscaled_seconds * static_cast<double>(v.settings.pitch);
        if (v.time < length) {
            return;
        }
        // A looping voice keeps its overshoot: at 0.9 in a 1-second clip, a step of 0.1 at pitch 3
        // reaches 1.2 and wraps to 0.2. A clip of length 0 stops even when looping, since fmod by
        // 0 would give NaN.
        if (v.settings.loop && length > 0.0) {
            v.time = std::fmod(v.time, length);
        } else {
            v.state = VoiceState::kStopped;
            v.time = 0.0;
        }
    });
}

}  // namespace platform
