/*
 * Registers the listener component and lists it with the audio system once; listed_ stays set
 * until AudioSystem::listener() drops the entry.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"

namespace platform {

namespace {

const auto registration = register_component<AudioListener>("AudioListener");

}  // namespace

void AudioListener::on_enable() {
    if (!listed_) {
        AudioSystem::of(engine()).add_listener(*this);
        listed_ = true;
    }
}

}  // namespace platform
