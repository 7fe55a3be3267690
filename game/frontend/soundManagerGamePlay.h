#pragma once

// The sound manager of the menu scene and of the gameplay scene: the menu, selection and
// gameplay music and the effects for clicks, the objective dialog, completion and failure.
//
// Volumes are 0..1. The music and effects volumes are read from the store once, on creation,
// and every slider change is written back at once. Each play operation sets its source's
// volume just before starting it, so a changed effects volume applies from the next play on.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/slider.h"

class soundManagerGamePlay : public platform::Component {
public:
    platform::Handle<platform::AudioSource> MainMenuMusic;
    // Plays along with the main-menu music, at the music volume.
    platform::Handle<platform::AudioSource> HeliSound;
    platform::Handle<platform::AudioSource> SelectionScreenMusic;
    // The gameplay music.
    platform::Handle<platform::AudioSource> gp;
    platform::Handle<platform::AudioSource> buttonClicked;
    platform::Handle<platform::AudioSource> objDialogue;
    platform::Handle<platform::AudioSource> levelComplete;
    platform::Handle<platform::AudioSource> levelFail;
    platform::Handle<platform::Slider> musicBar;
    platform::Handle<platform::Slider> soundBar;

    float musicValue = 0.0f;
    float soundValue = 0.0f;

    void on_create() override;
    void on_first_frame() override;

    // In the gameplay scene "Level1" only the gameplay music follows; elsewhere the menu music,
    // the helicopter sound and the selection music do. Playing sources change loudness at once.
    void musicValueChanged(float val);
    // Changes nothing that is playing.
    void soundValueChanged(float val);

    void PlayMainMenuMusic();
    void StopMainMenuMusic();
    void PlaySelectionScreenMusic();
    void StopSelectionScreenMusic();
    // true: the gameplay music starts at the music volume; false: it pauses.
    void playGp(bool check);
    void playButtonClickedSound();
    void dialogueBoxSound();
    void playLevelComplete();
    void playLevelFail();
};
