/*
 * Passes each slider's current value to the SoundManager when its change operation runs, and on
 * the first frame copies the manager's volumes the other way before starting the menu music. No
 * volume is kept here; the manager holds both.
 */
#include "game/frontend/UIHandler.h"

#include "platform/core/component_registry.h"

namespace {

const auto registration =
    platform::register_component<UIHandler>("UIHandler")
        .field("musicSlider", &UIHandler::musicSlider)
        .field("soundSlider", &UIHandler::soundSlider)
        .field("soundManager", &UIHandler::soundManager)
        .operation("MusicSliderValueChanged", &UIHandler::MusicSliderValueChanged)
        .operation("SoundSliderValueChanged", &UIHandler::SoundSliderValueChanged)
        .operation("ButtonClicked", &UIHandler::ButtonClicked);

}  // namespace

void UIHandler::on_first_frame() {
    // Showing the volumes is not a change: the sliders must not write them back.
    musicSlider->set_value_without_notify(soundManager->musicValue);
    soundSlider->set_value_without_notify(soundManager->soundValue);
    soundManager->PlayMainMenuMusic();
}

// The operation carries no value of its own: the slider is read at the moment of the call.
void UIHandler::MusicSliderValueChanged() {
    soundManager->musicValueChanged(musicSlider->value());
}

void UIHandler::SoundSliderValueChanged() {
    soundManager->soundValueChanged(soundSlider->value());
}

void UIHandler::ButtonClicked() {
    soundManager->PlayButtonClickSound();
}
