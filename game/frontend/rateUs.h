#pragma once

// The rate-us dialog's buttons: rate now in the store, write to support, not now, or never ask
// again ("RateUs" = 1, which ends the gameplay controller's prompt). Main thread.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

class rateUs : public platform::Component {
public:
    platform::Handle<platform::SceneObject> RateUsDialogue;
    platform::Handle<platform::AudioSource> ButtonClick;

    // Opens the store page whether or not the dialog is showing.
    void RateUsClicked();
    void NotNowClicked();
    // The dialog stays up.
    void dislikeClicked();
    void NeverClicked();
};
