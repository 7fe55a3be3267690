#pragma once

// Binds a settings panel's music and effects sliders and its buttons to a SoundManager.

#include "game/frontend/SoundManager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/slider.h"

class UIHandler : public platform::Component {
public:
    platform::Handle<platform::Slider> musicSlider;
    platform::Handle<platform::Slider> soundSlider;
    platform::Handle<SoundManager> soundManager;

    // Shows the manager's volumes on the sliders and starts the menu music.
    void on_first_frame() override;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void ButtonClicked();
};
