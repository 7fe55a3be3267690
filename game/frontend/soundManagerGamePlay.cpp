/*
 * Keeps two volumes in memory and passes one of them on whenever a sound starts. on_create() fills
 * both members before anything can play, and on_first_frame() copies them onto the menu's sliders.
 * From there the value-changed operations keep member and store in step, while the play operations
 * go through start_at() with musicValue for music and soundValue for effects.
 */
#include "game/frontend/soundManagerGamePlay.h"

#include <string_view>

#include "game/frontend/usable_volume.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

// Registers the class as a side effect of initialising this constant, which nothing reads. The
// strings are the registered names, so renaming a C++ member leaves them alone, while changing a
// string breaks whatever binds to it.
const auto registration =
    platform::register_component<soundManagerGamePlay>("soundManagerGamePlay")
        .field("MainMenuMusic", &soundManagerGamePlay::MainMenuMusic)
        .field("HeliSound", &soundManagerGamePlay::HeliSound)
        .field("SelectionScreenMusic", &soundManagerGamePlay::SelectionScreenMusic)
        .field("gp", &soundManagerGamePlay::gp)
        .field("buttonClicked", &soundManagerGamePlay::buttonClicked)
        .field("objDialogue", &soundManagerGamePlay::objDialogue)
        .field("levelComplete", &soundManagerGamePlay::levelComplete)
        .field("levelFail", &soundManagerGamePlay::levelFail)
        // Read in the menu only; the gameplay scene has no volume sliders.
        .optional_field("musicBar", &soundManagerGamePlay::musicBar)
        .optional_field("soundBar", &soundManagerGamePlay::soundBar)
        .operation("musicValueChanged", &soundManagerGamePlay::musicValueChanged)
        .operation("soundValueChanged", &soundManagerGamePlay::soundValueChanged)
        .operation("PlayMainMenuMusic", &soundManagerGamePlay::PlayMainMenuMusic)
        .operation("StopMainMenuMusic", &soundManagerGamePlay::StopMainMenuMusic)
        .operation("PlaySelectionScreenMusic", &soundManagerGamePlay::PlaySelectionScreenMusic)
        .operation("StopSelectionScreenMusic", &soundManagerGamePlay::StopSelectionScreenMusic)
        .operation("playGp", &soundManagerGamePlay::playGp)
        .operation("playButtonClickedSound", &soundManagerGamePlay::playButtonClickedSound)
        .operation("dialogueBoxSound", &soundManagerGamePlay::dialogueBoxSound)
        .operation("playLevelComplete", &soundManagerGamePlay::playLevelComplete)
        .operation("playLevelFail", &soundManagerGamePlay::playLevelFail);

constexpr std::string_view kMenuScene = "Main_Menu";
constexpr std::string_view kGameplayScene = "Level1";

// The volume goes in first, so the sound does not begin at the loudness of an earlier play.
void start_at(platform::AudioSource& source, float volume) {
    source.set_volume(volume);
    source.play();
}

}  // namespace

// The defaults stand in for a missing key. An out-of-range number is brought to the nearer end, so
// a stored 1.5 gives 1.0 here.
void soundManagerGamePlay::on_create() {
    constexpr float kMusicDefault = 0.8f;
    constexpr float kEffectsDefault = 0.6f;
    musicValue = usable_volume(engine(), "soundManagerGamePlay", keys::MusicValue, kMusicDefault);
    soundValue = usable_volume(engine(), "soundManagerGamePlay", keys::FXValue, kEffectsDefault);
}

void soundManagerGamePlay::on_first_frame() {
    // Both slider handles are optional and may be unset outside the menu, so this test has to come
    // before they are used.
    if (engine().scenes().current().name() != kMenuScene) {
        return;
    }
    // Showing the stored volumes is not a change: the sliders must not write them back.
    musicBar->set_value_without_notify(musicValue);
    soundBar->set_value_without_notify(soundValue);
}

// Member and store are updated ahead of the scene test, so the new value counts in either scene,
// also for sources started later.
void soundManagerGamePlay::musicValueChanged(float val) {
    musicValue = val;
    engine().store().set_float(keys::MusicValue, val);
    if (engine().scenes().current().name() == kGameplayScene) {
        gp->set_volume(val);
        return;
    }
    MainMenuMusic->set_volume(val);
    HeliSound->set_volume(val);
    SelectionScreenMusic->set_volume(val);
}

// No source is touched here; start_at() picks up soundValue when the next effect plays.
void soundManagerGamePlay::soundValueChanged(float val) {
    soundValue = val;
    engine().store().set_float(keys::FXValue, val);
}

void soundManagerGamePlay::PlayMainMenuMusic() {
    start_at(*MainMenuMusic, musicValue);
    start_at(*HeliSound, musicValue);
    engine().log().write("PlayMainMenuMusic ");
}

void soundManagerGamePlay::StopMainMenuMusic() {
    MainMenuMusic->stop();
    HeliSound->stop();
    engine().log().write("StopMainMenuMusic ");
}

void soundManagerGamePlay::PlaySelectionScreenMusic() {
    start_at(*SelectionScreenMusic, musicValue);
}

void soundManagerGamePlay::StopSelectionScreenMusic() {
    SelectionScreenMusic->stop();
}

void soundManagerGamePlay::playGp(bool check) {
    platform::AudioSource& music = *gp;
    // Pausing leaves the volume as it was. A music volume changed meanwhile reaches the source at
    // once through musicValueChanged(), and again when playGp(true) starts it.
    if (!check) {
        music.pause();
        return;
    }
    // Started again from the top on every start and resume, like the other play operations.
    start_at(music, musicValue);
}

void soundManagerGamePlay::playButtonClickedSound() {
    start_at(*buttonClicked, soundValue);
}

void soundManagerGamePlay::dialogueBoxSound() {
    start_at(*objDialogue, soundValue);
}

void soundManagerGamePlay::playLevelComplete() {
    start_at(*levelComplete, soundValue);
}

void soundManagerGamePlay::playLevelFail() {
    start_at(*levelFail, soundValue);
}
