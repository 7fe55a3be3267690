/*
 * Keeps a music and an effects volume, both in members and in the store, and plays the menu track
 * and the click sound with them. on_create() has to run before anything is played, because the
 * members start at 0. The slider handlers update member and store together, and the play methods
 * set the member on the source just before playing.
 */
#include "game/frontend/SoundManager.h"

#include <string_view>

#include "game/frontend/usable_volume.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration =
    platform::register_component<SoundManager>("SoundManager")
        .field("MainMenuMusic", &SoundManager::MainMenuMusic)
        .field("GamePlayMusic", &SoundManager::GamePlayMusic)
        .field("ButtonClickSound", &SoundManager::ButtonClickSound)
        .operation("musicValueChanged", &SoundManager::musicValueChanged)
        .operation("soundValueChanged", &SoundManager::soundValueChanged)
        .operation("PlayMainMenuMusic", &SoundManager::PlayMainMenuMusic)
        .operation("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);

// These stand in for a missing key, on creation as well as in the log.
constexpr float kMusicDefault = 0.4f;
constexpr float kEffectsDefault = 0.8f;

// This settings-panel manager names its gameplay scene "GamePlay", not the game's "Level1".
bool is_gameplay_scene(std::string_view name) {
    return name == "GamePlay";
}

}  // namespace

void SoundManager::on_create() {
    musicValue = usable_volume(engine(), "SoundManager", keys::MusicValue, kMusicDefault);
    soundValue = usable_volume(engine(), "SoundManager", keys::FXValue, kEffectsDefault);
}

void SoundManager::on_enable() {
    log_stored_volumes();
}

void SoundManager::on_destroy() {
    log_stored_volumes();
}

void SoundManager::log_stored_volumes() {
    // Reads the store, not the members, so the log shows what is saved.
    const platform::KeyValueStore& store = engine().store();
    engine().log().write(
        platform::format_stored_value(store.get_float(keys::MusicValue, kMusicDefault)) + " " +
        platform::format_stored_value(store.get_float(keys::FXValue, kEffectsDefault)));
}

void SoundManager::musicValueChanged(float val) {
    musicValue = val;
    engine().store().set_float(keys::MusicValue, val);
    // Only the track that belongs to the current scene is changed. The menu track picks up a new
    // volume at its next PlayMainMenuMusic().
    if (is_gameplay_scene(engine().scenes().current().name())) {
        GamePlayMusic->set_volume(musicValue);
    } else {
        MainMenuMusic->set_volume(musicValue);
    }
}

void SoundManager::soundValueChanged(float val) {
    // No source is touched here: PlayButtonClickSound() sets the volume before each click, so the
    // change is heard from the next one.
    soundValue = val;
    engine().store().set_float(keys::FXValue, val);
}

void SoundManager::PlayMainMenuMusic() {
    MainMenuMusic->set_volume(musicValue);
    MainMenuMusic->play();
}

void SoundManager::PlayButtonClickSound() {
    ButtonClickSound->set_volume(soundValue);
    ButtonClickSound->play();
}
