#pragma once

// A simple sound manager for a settings panel: one menu music track, one gameplay music track
// and one click effect, driven through UIHandler.
//
// Volumes are 0..1, read from the store once, on creation, and written back on every slider
// change. This manager's defaults for a missing key are not those of soundManagerGamePlay.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class SoundManager : public platform::Component {
public:
    platform::Handle<platform::AudioSource> MainMenuMusic;
    platform::Handle<platform::AudioSource> GamePlayMusic;
    platform::Handle<platform::AudioSource> ButtonClickSound;

    float musicValue = 0.0f;
    float soundValue = 0.0f;

    void on_create() override;
    // Both log the stored music and effects volumes.
    void on_enable() override;
    void on_destroy() override;

    // In a gameplay scene the gameplay music follows at once; elsewhere the menu music does.
    void musicValueChanged(float val);
    void soundValueChanged(float val);
    void PlayMainMenuMusic();
    void PlayButtonClickSound();

private:
    void log_stored_volumes();
};
