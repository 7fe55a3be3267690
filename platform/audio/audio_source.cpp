/*
 * Drives the voices of one sound source through the audio backend. The source keeps one lasting
 * voice for its own clip, made when first needed and reused, plus a short-lived voice for each
 * one-shot. Public fields may change at any time; they are clamped into a VoiceSettings and pushed
 * when a voice starts, by the setters and in the per-frame update. The audio system is looked up
 * on first use and cached in system_, so code that reads system_ directly relies on a voice having
 * been made before.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/enum_field.h"

namespace platform {

namespace {

constexpr float kMaxPitch = 3.0f;
constexpr float kMinDistance = 0.01f;

// Runs during static initialisation. play_one_shot() is not offered as an operation, since an
// operation takes at most one argument.
const auto registration = register_component<AudioSource>("AudioSource")
                              .field("clip", &AudioSource::clip)
                              .field("volume", &AudioSource::volume)
                              .field("pitch", &AudioSource::pitch)
                              .field("loop", &AudioSource::loop)
                              .field("play_on_awake", &AudioSource::play_on_awake)
                              .field("spatial_blend", &AudioSource::spatial_blend)
                              .field("min_distance", &AudioSource::min_distance)
                              .field("max_distance", &AudioSource::max_distance)
                              .field("rolloff_mode", &AudioSource::rolloff_mode)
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
    // backend() fills system_, so it has to run before add_source().
    if (voice_ == 0) {
        voice_ = backend().create_voice();
        system_->add_source(*this);
    }
    // Clips compare by path alone. The public clip field can be assigned directly, so the change
    // is noticed here, at the next call, and an unchanged clip is not handed over again.
    if (!(voice_clip_ == clip)) {
        backend().set_clip(voice_, clip);
        voice_clip_ = clip;
    }
    return voice_;
}

VoiceSettings AudioSource::voice_settings() const {
    VoiceSettings s;
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    s.pitch = std::clamp(pitch, 0.0f, kMaxPitch);
    s.loop = loop;
    s.spatial_blend = std::clamp(spatial_blend, 0.0f, 1.0f);
    s.min_distance = std::max(min_distance, kMinDistance);
    // Compared with the already raised minimum, so the range never inverts: min 5 and max 2 give 5
    // and 5, and 0 and 0 give 0.01 and 0.01.
    s.max_distance = std::max(max_distance, s.min_distance);
    s.rolloff = rolloff_mode;
    s.position = transform().position();
    s.velocity = velocity_;
    return s;
}

void AudioSource::push_settings() {
    if (voice_ == 0 && one_shots_.empty()) {
        return;
    }
    const VoiceSettings s = voice_settings();
    if (voice_ != 0) {
        backend().set_settings(voice_, s);
    }
    VoiceSettings once = s;
    once.loop = false;
    for (const OneShot& shot : one_shots_) {
        // Scales the clamped volume, then clamps again: volume 0.8 at scale 0.5 gives 0.4, at
        // scale 2 it gives 1.0.
        once.volume = std::clamp(s.volume * shot.volume_scale, 0.0f, 1.0f);
        backend().set_settings(shot.voice, once);
    }
}

void AudioSource::update(double unscaled_seconds) {
    const Vec3 now = transform().position();
    // Stays zero on the first update, which has no earlier position, and on a zero step, which
    // would divide by zero. A move of 0.5 m in 0.02 s gives 25 m/s.
    velocity_ = moved_before_ && unscaled_seconds > 0.0
                    ? (now - last_position_) / static_cast<float>(unscaled_seconds)
                    : Vec3::zero();
    last_position_ = now;
    moved_before_ = true;
    // Ended one-shots go before the push, so no settings are sent to a destroyed voice.
    std::erase_if(one_shots_, [this](const OneShot& shot) {
        if (backend().state(shot.voice) != VoiceState::kStopped) {
            return false;
        }
        backend().destroy_voice(shot.voice);
        return true;
    });
    push_settings();
}

bool AudioSource::can_play(const AudioClip& c) {
    if (!is_active_and_enabled()) {
        engine().log().write("AudioSource on " + object().path() +
                             " cannot play: it is disabled or its object is inactive");
        return false;
    }
    if (c.empty()) {
        engine().log().write("AudioSource on " + object().path() + " has no clip to play");
        return false;
    }
    return true;
}

void AudioSource::play_one_shot(const AudioClip& c, float volume_scale) {
    if (!can_play(c)) {
        return;
    }
    AudioBackend& b = backend();
    system_->add_source(*this);
    const OneShot shot{b.create_voice(), volume_scale};
    one_shots_.push_back(shot);
    b.set_clip(shot.voice, c);
    // The shot must already be in one_shots_ to be reached here, and the push comes before play()
    // so that it starts at its own volume.
    push_settings();
    b.play(shot.voice);
}

std::size_t AudioSource::one_shots_playing() const {
    if (system_ == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(one_shots_.begin(), one_shots_.end(), [this](const OneShot& shot) {
            return system_->backend().state(shot.voice) == VoiceState::kPlaying;
        }));
}

void AudioSource::play() {
    if (!can_play(clip)) {
        return;
    }
    const VoiceId v = ensure_voice();
    // Sent before play(), otherwise the voice would start with the settings of an earlier push.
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
    // One-shot voices are destroyed, while the main voice is only stopped and keeps its id for the
    // next play().
    for (const OneShot& shot : one_shots_) {
        backend().destroy_voice(shot.voice);
    }
    one_shots_.clear();
}

bool AudioSource::is_playing() const {
    // A nonzero voice_ implies system_ is set, because only ensure_voice() assigns an id and it
    // goes through backend() first.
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
    // Without a voice there is nothing to update; ensure_voice() hands over the clip when one is
    // made.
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
    // backend() is called only when a voice exists, so destroying a source that never sounded does
    // not look up the audio system, which throws if none is installed.
    for (const OneShot& shot : one_shots_) {
        backend().destroy_voice(shot.voice);
    }
    one_shots_.clear();
    if (voice_ != 0) {
        backend().destroy_voice(voice_);
        voice_ = 0;
    }
}

}  // namespace platform

namespace platform {

// A new rolloff mode needs a row in this table before scene files can name it.
Status FieldCodec<RolloffMode>::read(const FieldValue& v, RolloffMode& out, LoadContext&) {
    static constexpr EnumName<RolloffMode> kNames[] = {{RolloffMode::kLogarithmic, "logarithmic"},
                                                       {RolloffMode::kLinear, "linear"}};
    return read_enum_field(v, out, kNames);
}

}  // namespace platform
