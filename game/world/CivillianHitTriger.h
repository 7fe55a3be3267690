#pragma once

// A civilian or soldier character that dies when anything runs into it. Only a character whose
// own object is tagged "Soldier" reacts.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

class CivillianHitTriger : public platform::Component {
public:
    platform::Handle<platform::AudioSource> HitSound;

    void on_trigger_enter(platform::SceneObject& other) override;

    // Removes the character 2.5 s of scaled time after it was hit.
    platform::Sequence DestroyChar();
};
