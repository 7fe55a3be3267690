/*
 * Starts clips by name on the component's own object and moves them on. A start goes through
 * has_clip(), then the AnimationSystem's cache, then the ClipPlayer, which holds the playback
 * state; a failure on the way is logged and leaves the player as it was. on_enable() puts the
 * component on the system's list, and the system then calls advance(), which updates the object
 * first and calls the passed events afterwards.
 */
#include "platform/animation/animation.h"

#include <algorithm>

#include "platform/animation/animation_events.h"
#include "platform/animation/animation_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

const auto registration = register_component<Animation>("Animation")
                              .field("clip", &Animation::clip)
                              .field("clips", &Animation::clips)
                              .field("play_automatically", &Animation::play_automatically)
                              .operation("play", &Animation::play)
                              .operation("play_clip", &Animation::play_clip)
                              .operation("stop", &Animation::stop);

}  // namespace

std::string Animation::label() const {
    return "Animation on " + object().path();
}

bool Animation::has_clip(std::string_view name) const {
    return !name.empty() &&
           (name == clip || std::find(clips.begin(), clips.end(), name) != clips.end());
}

void Animation::on_create() {
    // Reads every clip now, so a bad one is reported when the scene starts.
    AnimationSystem& system = AnimationSystem::of(engine());
    // A copy, so that the default clip can be put in front without changing the component's own
    // list.
    std::vector<std::string> names = clips;
    if (!clip.empty()) {
        names.insert(names.begin(), clip);
    }
    for (const std::string& name : names) {
        if (const Result<std::shared_ptr<const AnimationClip>> found = system.clip(name); !found) {
            engine().log().write(label() + ": " + found.error());
        }
    }
}

void Animation::on_enable() {
    // The flag stays set while the system's list holds this component, and the system clears it on
    // dropping a disabled one. Disabled and enabled again before the next animate step, the
    // component therefore keeps its single entry and isn't advanced twice a frame.
    if (!listed_) {
        AnimationSystem::of(engine()).add(*this);
        listed_ = true;
    }
    if (play_automatically && !clip.empty()) {
        play(clip);
    }
}

void Animation::play() {
    if (clip.empty()) {
        engine().log().write(label() + " has no default clip to play");
        return;
    }
    play(clip);
}

bool Animation::play(std::string_view name) {
    if (!has_clip(name)) {
        engine().log().write(label() + " has no clip \"" + std::string(name) + "\"");
        return false;
    }
    Result<std::shared_ptr<const AnimationClip>> found = AnimationSystem::of(engine()).clip(name);
    if (!found) {
        engine().log().write(label() + ": " + found.error());
        return false;
    }
    player_.start(std::move(found).value());
    return true;
}

void Animation::play_clip(const std::string& name) {
    play(name);
}

void Animation::stop() {
    player_.stop();
}

bool Animation::is_playing(std::string_view name) const {
    return player_.playing() && player_.clip() && player_.clip()->name == name;
}

std::string Animation::current_clip() const {
    return player_.clip() ? player_.clip()->name : std::string();
}

void Animation::advance(float step) {
    if (!player_.playing()) {
        return;
    }
    // Taken before the update, so that call_animation_events() can tell when an event's operation
    // has started another clip.
    const std::uint64_t serial = player_.serial();
    const auto events = player_.update(object(), step, engine().log(), label());
    call_animation_events(*this, player_, serial, events);
}

}  // namespace platform
