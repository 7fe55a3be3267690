/*
 * Keeps a music and an effects volume for a settings panel and applies them to three audio
 * sources. on_create() reads both from the store and brings them into range; after that the
 * members are what playback uses, and each slider change updates the member and the store
 * together. The log lines, by contrast, are read afresh from the store, so they show what is saved
 * and not what is in use.
 */
#include "game/frontend/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// Used for a missing key, for a stored NaN and for the log, so that the three agree.
constexpr float kMusicDefault = 0.4f;
constexpr float kEffectsDefault = 0.8f;

// This settings-panel manager names its gameplay scene "GamePlay", not the game's "Level1".
bool is_gameplay_scene(std::string_view name) {
    return name == "GamePlay";
}

// A stored volume outside 0..1 is reported and brought into range for this run; the store keeps
// what it holds.
float usable_volume(platform::Engine& engine, std::string_view key, float stored, float fallback) {
    // NaN fails both comparisons and so falls through to the repair below.
    if (stored >= 0.0f && stored <= 1.0f) {
        return stored;
    }
    // NaN needs its own case because std::clamp would hand it back unchanged. A stored 1.7 becomes
    // 1 and -0.2 becomes 0, while NaN becomes the caller's fallback, 0.4 for music.
    const float used = std::isnan(stored) ? fallback : std::clamp(stored, 0.0f, 1.0f);
    engine.log().write("SoundManager: stored \"" + std::string(key) + "\" is " +
                       platform::format_stored_value(stored) +
                       ", not a volume from 0 to 1; using " + platform::format_stored_value(used));
    return used;
}

}  // namespace

void SoundManager::on_create() {
    platform::KeyValueStore& store = engine().store();
    musicValue = usable_volume(engine(), keys::MusicValue,
                               store.get_float(keys::MusicValue, kMusicDefault), kMusicDefault);
    soundValue = usable_volume(engine(), keys::FXValue,
                               store.get_float(keys::FXValue, kEffectsDefault), kEffectsDefault);
}

void SoundManager::on_enable() {
    log_stored_volumes();
}

void SoundManager::on_destroy() {
    log_stored_volumes();
}

void SoundManager::log_stored_volumes() {
    const platform::KeyValueStore& store = engine().store();
    engine().log().write(
        platform::format_stored_value(store.get_float(keys::MusicValue, kMusicDefault)) + " " +
        platform::format_stored_value(store.get_float(keys::FXValue, kEffectsDefault)));
}

// The value is stored as given, without a range check; usable_volume() deals with it the next time
// a manager is created. One track is adjusted, chosen by the name of the current scene.
void SoundManager::musicValueChanged(float val) {
    musicValue = val;
    engine().store().set_float(keys::MusicValue, val);
    if (is_gameplay_scene(engine().scenes().current().name())) {
        GamePlayMusic->set_volume(musicValue);
    } else {
        MainMenuMusic->set_volume(musicValue);
    }
}

// No source is touched here: the next PlayButtonClickSound() picks the new volume up from
// soundValue.
void SoundManager::soundValueChanged(float val) {
    soundValue = val;
    engine().store().set_float(keys::FXValue, val);
}

void SoundManager::PlayMainMenuMusic() {
    // Set before each play because on_create() fills the member but does not pass it on to the
    // source.
    MainMenuMusic->set_volume(musicValue);
    MainMenuMusic->play();
}

void SoundManager::PlayButtonClickSound() {
    ButtonClickSound->set_volume(soundValue);
    ButtonClickSound->play();
}
