/*
 * Runs a level in the gameplay scene from its start to its result. on_create() reads the selected
 * level from the store, activates its root and decides whether a level is being played at all;
 * pressing OK on the objective then lets the countdown run and frees the truck. Pausing holds the
 * truck, listeners, music and time scale together, and the resume operations release them.
 * Completion and failure share one flag, so a level ends once, and the ways on from there are
 * scene loads.
 */
#include "game/levelflow/Gameplay_Script_Handler.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/ads/AppOpenAdManager.h"
#include "game/ads/FbAnalytics.h"
#include "game/ads/GameSettings.h"
#include "game/ads/ZumoAdsManager.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/ui/text.h"

namespace {

// A position in the build's scene order, not a name: home() and next_button_pressed() load the
// menu by it, so reordering the scenes means changing this number.
constexpr int kMenuBuildIndex = 2;
constexpr std::string_view kGameplayScene = "Level1";
// The highest level on_create() activates itself. A higher one counts as played only if its root
// is already active in the scene.
constexpr int kHighestLevelWithContent = 13;
// The last level from which the next button steps on: 11 leads to 12, while 12 and above lead to
// the menu.
constexpr int kLastLevelWithNext = 11;
constexpr int kLevelXp = 500;
// The store page the in-game rate prompt opens; a setting of its own, apart from the menu's.
constexpr std::string_view kRateUsStoreAddress = "market://details?id=com.example.armytransport";

}  // namespace

// Returns string literals, so the pointer stays valid for good, or nullptr for a level without a
// text, which callers must check.
const char* Gameplay_Script_Handler::objective_text_for(int level) {
    switch (level) {
        case 1:
            return "Let's pickup your partner, waiting at checkpost!";
        case 2:
        case 11:
            return "Let\u2019s transport army relief to the army base while taking care of "
                   "obstacles!";
        case 3:
            return "Drive the Jeep to the US Army helicopter!";
        case 4:
            return "Fly Army helicopter and land safely on the Cruise Ship!";
        case 5:
        case 8:
            return "Follow the Checkpoints and take cruise Ship to final Dock destination!";
        case 6:
            return "Let\u2019s perform the US Army Jeep transportation Duty!";
        case 7:
            return "Drive Army Tank to Cruise Ship for Battle!";
        case 9:
            return "Let\u2019s perform the Tank transportation Duty!";
        case 10:
            return "Time to fulfil your US Army Jeep transportation mission!";
        case 12:
            return "Let\u2019s fulfil your US army transportation Duty!";
        case 13:
            return "Pickup Your mate and head towards the checkpost";
        case 14:
            return "Time to drive an army Jeep and load it over the truck.";
        case 15:
        case 22:
            return "Another cargo delivery task, Let\u2019s get on the driving seat and start your "
                   "task.";
        case 16:
        case 25:
            return "Cadet! Another transport task. Take Jeep to the helicopter and let's fly.";
        case 17:
        case 18:
        case 24:
            return " Hey Cadet! Transport army cargo on your Heavy truck to army base.";
        case 19:
            return " Cadet! Another transport task. Take Jeep to the helicopter and let's fly.";
        case 20:
            return " Time to drive an army tank and load it over the truck.";
        case 21:
            return " Time to transport army massiles to the other army base .";
        case 23:
            return "Hey Cadet! Transport army cargo on your Heavy truck to army base.";
        default:
            return nullptr;
    }
}

// Asked two seconds after OK and again on resume; both callers only hide gp_4 and never show it.
bool Gameplay_Script_Handler::hides_fourth_button(int level) {
    switch (level) {
        case 1:
        case 8:
        case 12:
        case 15:
        case 16:
        case 21:
        case 24:
            return true;
        default:
            return false;
    }
}

void Gameplay_Script_Handler::on_create() {
    // Set before loadNextLevel() activates the level, so anything that reads gsh during that
    // activation gets this controller.
    gsh = this;
    platform::KeyValueStore& store = engine().store();
    store.set_int(keys::Coming_From_OtherScene, 1);

    // An empty list skips the draw. Otherwise the loop leaves one entry on: with three props and
    // chosen = 1, entries 0 and 2 are switched off.
    if (!LevelProps.empty()) {
        const int chosen = engine().random().range(0, static_cast<int>(LevelProps.size()));
        for (std::size_t i = 0; i < LevelProps.size(); ++i) {
            LevelProps[i]->set_active(static_cast<int>(i) == chosen);
        }
    }

    engine().log().write("level " + std::to_string(store.get_int(keys::Selected_level, 1)));
    selectedLevel_Prefs = store.get_int(keys::Selected_level, 1);
    unlockedLevel_Prefs = store.get_int(keys::unlockLevel, 1);
    // Starts at full speed whatever time scale the engine held before.
    engine().time().set_time_scale(1.0f);
    gettingAllCameras_AudioListeners();

    if (selectedLevel_Prefs <= kHighestLevelWithContent) {
        loadNextLevel(selectedLevel_Prefs);
        engine().log().write("Selected" + std::to_string(store.get_int(keys::Selected_level, 1)));
    }
    // Goes by the state of the root object, not by the level number alone. Completion, failure and
    // vehicle reset all do nothing while this is false.
    playing_level_ = level_root() != nullptr && level_root()->active_self();
    if (!playing_level_) {
        // Left running, the countdown would sit at 0 and fail a level that is not there.
        countdown().set_enabled(false);
        // Entry 0 is no level, so the last index is also the last level number: 14 entries give
        // 13, 10 entries give 9, and an empty list gives 0.
        const std::size_t last = std::min<std::size_t>(
            totalLevels.empty() ? 0 : totalLevels.size() - 1, kHighestLevelWithContent);
        engine().log().write("\"Selected_level\" holds " + std::to_string(selectedLevel_Prefs) +
                             ", which is no level of this scene (1 to " + std::to_string(last) +
                             "): no level is started and the countdown stays off");
    }
}

// playGp() plays at musicValue, which the sound manager has only once its own on_create() has run,
// so the call is kept out of on_create() here.
void Gameplay_Script_Handler::on_first_frame() {
    soundManagerGamePlayHandler->playGp(true);
}

void Gameplay_Script_Handler::on_frame() {
    // Keeps camPos at the camera's local position. Pausing clears the flag, so camPos then holds
    // the last position before the pause, which resume_game_play() reads back.
    if (isCameraGet && Drv_maincamera) {
        camPos->transform().set_local_position(Drv_maincamera->transform().local_position());
    }
    if (engine().input().action_down(platform::Action::kBack)) {
        pause_game_play();
    }
    // The camera key does what the camera button does, while the button is there to press.
    if (engine().input().key_down(platform::Key::kC) && gp_2->active_in_hierarchy() &&
        !pause_dailoug->active_self()) {
        change_camera_prespective();
    }
    // The test switches are registered fields that can be set from outside. Each is cleared before
    // its call, so setting it once gives one call.
    if (level_complete_test) {
        level_complete_test = false;
        level_complete_dailoug();
    }
    if (level_fail_test) {
        level_fail_test = false;
        level_fail_dailoug();
    }
}

// Loads no scene: it activates the entry of totalLevels whose index equals the level number, and
// leaves the other entries as they are.
void Gameplay_Script_Handler::loadNextLevel(int levelNumber) {
    engine().log().write("levelNumber = " + std::to_string(levelNumber) + "in if statement" +
                         std::to_string(totalLevels.size()));
    // Below 1 only from a damaged store: the game writes level numbers from 1.
    if (levelNumber >= 1 && static_cast<std::size_t>(levelNumber) < totalLevels.size()) {
        totalLevels[static_cast<std::size_t>(levelNumber)]->set_active(true);
    }
}

// Slots follow the order main, second, third. With a count of 2 the third view gets no slot, and a
// negative count gives none at all. A slot stays empty when its view is unset.
void Gameplay_Script_Handler::gettingAllCameras_AudioListeners() {
    audio.assign(static_cast<std::size_t>(std::max(totalCamerasUsed_MainCameras, 0)), {});
    const platform::Handle<platform::SceneObject>* views[] = {&main_camera, &second_camera,
                                                              &third_camera};
    for (std::size_t slot = 0; slot < std::size(views); ++slot) {
        // A view without a slot is not recorded, so pause and resume leave its listener alone.
        if (*views[slot] && slot < audio.size()) {
            audio[slot] = (*views[slot])->get_component<platform::AudioListener>();
        }
    }
}

void Gameplay_Script_Handler::display_objective_dailoug() {
    show_objective();
    // On a level without a text the dialog keeps the one it already has.
    if (const char* text = objective_text_for(selectedLevel_Prefs)) {
        objective_text_InGame(text);
    }
}

void Gameplay_Script_Handler::display_objective_dailoug_InGame(std::string text) {
    // Holds the countdown while the player reads; Ok_dailoug_pressed() lets it run again.
    countdown().Stop = true;
    show_objective();
    objective_text_InGame(std::move(text));
}

// With the pause dialog up, the objective is only noted, and
// release_truck_or_bring_back_objective() shows it on resume. The callers set the text either way,
// so it is ready by then.
void Gameplay_Script_Handler::show_objective() {
    if (pause_dailoug->active_self()) {
        objective_under_pause_ = true;
        return;
    }
    objective_dailoug->set_active(true);
}

void Gameplay_Script_Handler::objective_text_InGame(std::string text) {
    // Finds the text by position, as the first child of the dialog's second child, so rearranging
    // the dialog's children breaks this lookup.
    objective_dailoug->child(1).child(0).require_component<platform::Text>().set_text(
        std::move(text));
}

// Switches all four without looking at the level; hiding gp_4 by level is done separately.
void Gameplay_Script_Handler::set_gp_buttons_active(bool active) {
    gp_1->set_active(active);
    gp_2->set_active(active);
    gp_3->set_active(active);
    gp_4->set_active(active);
}

void Gameplay_Script_Handler::hide_all_game_play_buttons() {
    set_gp_buttons_active(false);
}

void Gameplay_Script_Handler::show_all_game_play_buttons() {
    set_gp_buttons_active(true);
}

// Releases what an objective holds, both at the start of a level and for one shown during play:
// the countdown runs again and the truck is no longer kinematic.
void Gameplay_Script_Handler::Ok_dailoug_pressed() {
    play_click();
    objective_dailoug->set_active(false);
    // lts is an optional field, so it has to be set wherever skyboxrotation is on.
    if (skyboxrotation) {
        lts->start_sequence(lts->levelTiming_System());
    }
    countdown().Stop = false;
    start_sequence(disable_game_play_buttons_on_start(2));
    set_truck_kinematic(false);
    // The camera is looked up a second later, and finding it also sets the flag that lets
    // on_frame() copy its position.
    invoke_after(1.0f, [this] { Drv_CameraGet(); });
}

// Touches gp_4 alone: level 1 loses it once the wait is over, level 2 keeps it.
platform::Sequence Gameplay_Script_Handler::disable_game_play_buttons_on_start(float disable_time) {
    co_await platform::wait_seconds(disable_time);
    if (hides_fourth_button(selectedLevel_Prefs)) {
        gp_4->set_active(false);
    }
}

// If no object carries the tag, the previous handle and flag stay as they are.
void Gameplay_Script_Handler::Drv_CameraGet() {
    if (platform::SceneObject* camera = engine().find_with_tag("MainCamera")) {
        Drv_maincamera = camera;
        isCameraGet = true;
    }
}

// Steps from main to second to third and back to main. The next view is switched on before the
// current one goes off, so one is active throughout. If none of the three is active, nothing
// changes.
void Gameplay_Script_Handler::change_camera_prespective() {
    play_click();
    if (main_camera->active_self()) {
        second_camera->set_active(true);
        main_camera->set_active(false);
        third_camera->set_active(false);
    } else if (second_camera->active_self()) {
        third_camera->set_active(true);
        main_camera->set_active(false);
        second_camera->set_active(false);
    } else if (third_camera->active_self()) {
        main_camera->set_active(true);
        second_camera->set_active(false);
        third_camera->set_active(false);
    }
}

void Gameplay_Script_Handler::ResetJeep() {
    play_click();
    // Without a level being played, level_root() may be null, so this test guards the dereference
    // below.
    if (!playing_level_) {
        return;
    }
    level_root()->require_component<LevelsArchitecture>().ResetVehicle();
}

// Null for a number outside the list: with 14 entries, 1 to 13 are accepted, and 0 is refused
// because that entry stands empty.
platform::SceneObject* Gameplay_Script_Handler::level_root() const {
    if (selectedLevel_Prefs < 1 ||
        static_cast<std::size_t>(selectedLevel_Prefs) >= totalLevels.size()) {
        return nullptr;
    }
    return totalLevels[static_cast<std::size_t>(selectedLevel_Prefs)].get();
}

void Gameplay_Script_Handler::HornSoundClicked() {
    HornSound->play();
}

// Pausing hides the banner, and both resume operations call this to bring it back, but only if an
// app-open ad has been shown. The instance is null while there is no such manager.
void Gameplay_Script_Handler::show_banner_after_app_open_ad() {
    if (AppOpenAdManager* app_open = AppOpenAdManager::Instance();
        app_open != nullptr && app_open->appOpenAdShown) {
        ZumoAdsManager::ShowBannerAd(engine(), platform::BannerSize::standard(),
                                     platform::BannerPosition::kTop);
    }
}

// Unset dialogs are skipped. The test covers the parents too, so a dialog under a hidden parent
// does not count as shown.
bool Gameplay_Script_Handler::dialog_shown() const {
    for (const platform::Handle<platform::SceneObject>* dialog :
         {&objective_dailoug, &pause_dailoug, &level_complete, &level_fail, &TimesUp_level_fail,
          &RateUsDialogue}) {
        if (*dialog && (*dialog)->active_in_hierarchy()) {
            return true;
        }
    }
    return false;
}

void Gameplay_Script_Handler::pause_game_play() {
    ZumoAdsManager::HideBannerAd(engine());
    play_click();
    isCameraGet = false;
    // Recorded only when the pause begins. On a second press with the dialog already up, the truck
    // is kinematic because of the pause itself and would wrongly be noted as held before it.
    if (!pause_dailoug->active_self()) {
        const auto* body = Truck->get_component<platform::Rigidbody>();
        truck_held_before_pause_ = body != nullptr && body->is_kinematic;
    }
    // The objective makes way for the pause dialog, and the flag has it shown again on resume.
    if (objective_dailoug->active_self()) {
        objective_dailoug->set_active(false);
        objective_under_pause_ = true;
    }
    set_truck_kinematic(true);
    soundManagerGamePlayHandler->playGp(false);
    set_listeners_enabled(false);
    pause_dailoug->set_active(true);
    ZumoAdsManager::ShowInterstitialAd(engine());
    engine().time().set_time_scale(kPausedTimeScale);
}

void Gameplay_Script_Handler::resume_game_play() {
    show_banner_after_app_open_ad();
    play_click();
    isCameraGet = true;
    // Starts from the position camPos kept since the pause. The time scale goes back to 1 only
    // further down, so for a frame of 0.02 s the lift is 70 * 0.000002 = 0.00014 units.
    if (Drv_maincamera) {
        platform::Vec3 lifted = camPos->transform().local_position();
        // Scaled step of the current frame: while paused, a ten-thousandth of the frame.
        lifted.y += 70.0f * engine().time().delta();
        Drv_maincamera->transform().set_local_position(lifted);
    }
    release_truck_or_bring_back_objective();
    set_listeners_enabled(true);
    soundManagerGamePlayHandler->playGp(true);
    // Applies the level's rule again, in case show_all_game_play_buttons() brought gp_4 back
    // during the pause.
    if (hides_fourth_button(selectedLevel_Prefs)) {
        gp_4->set_active(false);
    }
    engine().time().set_time_scale(1.0f);
    pause_dailoug->set_active(false);
}

// Undoes the pause as resume_game_play() does, but leaves the camera's position, its flag and gp_4
// as they are.
void Gameplay_Script_Handler::resume_on_settings() {
    show_banner_after_app_open_ad();
    play_click();
    set_listeners_enabled(true);
    soundManagerGamePlayHandler->playGp(true);
    engine().time().set_time_scale(1.0f);
    pause_dailoug->set_active(false);
    release_truck_or_bring_back_objective();
}

// With no objective waiting, the truck is set free. Otherwise it returns to its state before the
// pause, so a truck held under the opening objective stays held until OK is pressed.
void Gameplay_Script_Handler::release_truck_or_bring_back_objective() {
    if (!objective_under_pause_) {
        set_truck_kinematic(false);
        return;
    }
    objective_under_pause_ = false;
    set_truck_kinematic(truck_held_before_pause_);
    objective_dailoug->set_active(true);
}

void Gameplay_Script_Handler::level_complete_dailoug() {
    // The flag is shared with fail_level(), so whichever result comes first stands and a later one
    // is dropped. It also keeps the XP from being paid twice.
    if (level_complete_or_fail_event || !playing_level_) {
        return;
    }
    isCameraGet = false;
    level_complete_or_fail_event = true;

    platform::KeyValueStore& store = engine().store();
    store.set_int(keys::XP, store.get_int(keys::XP, 0) + kLevelXp);
    // Only finishing the newest unlocked level opens another: with levels up to 5 unlocked,
    // finishing 5 unlocks 6, while replaying 3 unlocks nothing. XP and unlock are written ahead of
    // the rating prompt, which can end this method early.
    if (store.get_int(keys::Selected_level, 1) == store.get_int(keys::unlockLevel, 1)) {
        store.set_int(keys::unlockLevel, store.get_int(keys::unlockLevel, 1) + 1);
        unlockedLevel_Prefs = store.get_int(keys::unlockLevel, 1);
    }
    soundManagerGamePlayHandler->playGp(false);

    if (store.get_int(keys::RateUs, 0) == 0) {
        // The count is taken before it is raised and starts at 1, so the prompt comes on the 4th,
        // 8th and 12th completion for as long as "RateUs" stays 0.
        const int count = store.get_int(keys::RateIt, 1);
        store.set_int(keys::RateIt, store.get_int(keys::RateIt, 1) + 1);
        if (count % 4 == 0) {
            // The completion dialog follows the player's answer.
            RateUsDialogue->set_active(true);
            return;
        }
    }
    HelperLevelComplete();
}

void Gameplay_Script_Handler::HelperLevelComplete() {
    // Every rate-us answer ends here, and "Dislike" leaves the dialog up for another answer.
    if (completion_shown_) {
        return;
    }
    // Set before the work below, so a repeated answer brings no second vibration, sound, event or
    // ad.
    completion_shown_ = true;
    platform::Device::of(engine()).vibrate();
    soundManagerGamePlayHandler->playLevelComplete();
    set_truck_kinematic(true);
    level_complete->set_active(true);
    ZumoAdsManager::HideBannerAd(engine());
    // The event names the level just finished, because next_button_pressed() raises the stored
    // number only later.
    if (FbAnalytics::Instance) {
        FbAnalytics::Instance->LogEvent(
            "Level_Complete" + std::to_string(engine().store().get_int(keys::Selected_level, 1)));
    }
    ZumoAdsManager::ShowInterstitialAd(engine());
}

// Neither this nor the two answers below write "RateUs", so the count goes on and the prompt
// returns four completions later.
void Gameplay_Script_Handler::RateUsClicked() {
    play_click();
    RateUsDialogue->set_active(false);
    platform::Device::of(engine()).open_address(kRateUsStoreAddress);
    HelperLevelComplete();
}

void Gameplay_Script_Handler::NotNowClicked() {
    play_click();
    RateUsDialogue->set_active(false);
    HelperLevelComplete();
}

void Gameplay_Script_Handler::dislikeClicked() {
    play_click();
    platform::Device::of(engine()).open_address(GameSettings::kSupportMailAddress);
    HelperLevelComplete();
}

void Gameplay_Script_Handler::level_fail_dailoug() {
    // With an empty cause the log line is just "Level failed".
    level_fail_dailoug({});
}

void Gameplay_Script_Handler::level_fail_dailoug(std::string_view cause) {
    fail_level(level_fail, cause);
}

void Gameplay_Script_Handler::TimesUp() {
    fail_level(TimesUp_level_fail, "time is up");
}

// Common end of both kinds of failure, which differ only in dialog and cause; TimesUp() logs
// "Level failed: time is up".
void Gameplay_Script_Handler::fail_level(const platform::Handle<platform::SceneObject>& dialog,
                                         std::string_view cause) {
    if (level_complete_or_fail_event || !playing_level_) {
        return;
    }
    // Set before any of the effects, so a second cause, such as the time running out right after
    // an obstacle hit, opens no second dialog.
    level_complete_or_fail_event = true;
    engine().log().write(cause.empty() ? std::string("Level failed")
                                       : "Level failed: " + std::string(cause));
    isCameraGet = false;
    soundManagerGamePlayHandler->playGp(false);
    soundManagerGamePlayHandler->playLevelFail();
    dialog->set_active(true);
    ZumoAdsManager::HideBannerAd(engine());
    platform::Device::of(engine()).vibrate();
    set_truck_kinematic(true);
    if (FbAnalytics::Instance) {
        FbAnalytics::Instance->LogEvent(
            "Level_Fail" + std::to_string(engine().store().get_int(keys::Selected_level, 1)));
    }
    ZumoAdsManager::ShowInterstitialAd(engine());
}

platform::Sequence Gameplay_Script_Handler::Delayed_LevelFail_dialogue() {
    // The sequence belongs to the obstacle that started it, not to this controller.
    const platform::Handle<Gameplay_Script_Handler> self(this);
    co_await platform::wait_seconds(1);
    // The handle is empty if the controller went away during the wait, for instance with its
    // scene. It is tested after each wait, before any member is used.
    if (!self) {
        co_return;
    }
    LevelFailText->set_active(true);
    co_await platform::wait_seconds(1);
    if (!self) {
        co_return;
    }
    LevelFailText->set_active(false);
    // Comes two seconds after the start. If the level has ended another way by then, fail_level()
    // drops the call.
    level_fail_dailoug("three obstacle hits");
}

void Gameplay_Script_Handler::restart_game_play() {
    play_click();
    // Restores normal speed before the load, since the restart may be pressed while the pause has
    // time slowed down.
    engine().time().set_time_scale(1.0f);
    engine().scenes().load(engine().scenes().current().name());
}

void Gameplay_Script_Handler::home() {
    play_click();
    engine().time().set_time_scale(1.0f);
    ZumoAdsManager::ShowInterstitialAd(engine());
    engine().scenes().load_async(kMenuBuildIndex);
}

void Gameplay_Script_Handler::next_button_pressed() {
    // The new scene takes over a frame or more later; until then a second press would step on.
    if (next_pressed_) {
        return;
    }
    next_pressed_ = true;
    // A level started by a rewarded video leads back to the menu and leaves the stored selection
    // alone. home() plays the click itself, so none is played before it.
    if (GameConstants::isWatchVideoPlayLevel) {
        home();
        return;
    }
    play_click();
    platform::KeyValueStore& store = engine().store();
    // This one read defaults to 0, unlike the write below.
    if (store.get_int(keys::Selected_level, 0) > kLastLevelWithNext) {
        engine().scenes().load(kMenuBuildIndex);
        return;
    }
    // Written before the load because the same scene is loaded again, and its on_create() learns
    // from this key which level to start. Finishing level 4 stores 5.
    store.set_int(keys::Selected_level, store.get_int(keys::Selected_level, 1) + 1);
    selectedLevel_Prefs = store.get_int(keys::Selected_level, 1);
    engine().scenes().load_async(kGameplayScene);
}

// Looked up on each call; the TimeScript has to sit on the same object as this controller.
TimeScript& Gameplay_Script_Handler::countdown() const {
    return object().require_component<TimeScript>();
}

void Gameplay_Script_Handler::set_truck_kinematic(bool kinematic) {
    platform::set_kinematic(*Truck, kinematic);
}

// Slots are empty for views that are unset or have no listener, so each is tested first.
void Gameplay_Script_Handler::set_listeners_enabled(bool enabled) {
    for (const auto& listener : audio) {
        if (listener) {
            listener->set_enabled(enabled);
        }
    }
}

void Gameplay_Script_Handler::play_click() {
    soundManagerGamePlayHandler->playButtonClickedSound();
}

namespace {

// The cast picks the level_fail_dailoug() overload without a cause, as the name alone would be
// ambiguous. The 0 and 3 given for totalCamerasUsed_MainCameras match the three views that
// gettingAllCameras_AudioListeners() can record.
const auto registration =
    platform::register_component<Gameplay_Script_Handler>("Gameplay_Script_Handler")
        .field("skyboxrotation", &Gameplay_Script_Handler::skyboxrotation)
        .field("objective_dailoug", &Gameplay_Script_Handler::objective_dailoug)
        .field("gp_1", &Gameplay_Script_Handler::gp_1)
        .field("gp_2", &Gameplay_Script_Handler::gp_2)
        .field("gp_3", &Gameplay_Script_Handler::gp_3)
        .field("gp_4", &Gameplay_Script_Handler::gp_4)
        .field("main_camera", &Gameplay_Script_Handler::main_camera)
        .field("second_camera", &Gameplay_Script_Handler::second_camera)
        .field("third_camera", &Gameplay_Script_Handler::third_camera)
        .field("pause_dailoug", &Gameplay_Script_Handler::pause_dailoug)
        .field("level_fail", &Gameplay_Script_Handler::level_fail)
        .field("TimesUp_level_fail", &Gameplay_Script_Handler::TimesUp_level_fail)
        .field("level_complete", &Gameplay_Script_Handler::level_complete)
        .field("RateUsDialogue", &Gameplay_Script_Handler::RateUsDialogue)
        .field("LevelFailText", &Gameplay_Script_Handler::LevelFailText)
        .field("HitCountBox", &Gameplay_Script_Handler::HitCountBox)
        // Entry 0 stands empty: levels count from 1.
        .optional_field("totalLevels", &Gameplay_Script_Handler::totalLevels)
        .field("LevelProps", &Gameplay_Script_Handler::LevelProps)
        .field("totalCamerasUsed_MainCameras",
               &Gameplay_Script_Handler::totalCamerasUsed_MainCameras, 0, 3)
        .optional_field("lts", &Gameplay_Script_Handler::lts)
        .field("HornSound", &Gameplay_Script_Handler::HornSound)
        .field("Truck", &Gameplay_Script_Handler::Truck)
        .field("camPos", &Gameplay_Script_Handler::camPos)
        .field("soundManagerGamePlayHandler", &Gameplay_Script_Handler::soundManagerGamePlayHandler)
        .field("level_complete_test", &Gameplay_Script_Handler::level_complete_test)
        .field("level_fail_test", &Gameplay_Script_Handler::level_fail_test)
        .operation("level_complete_dailoug", &Gameplay_Script_Handler::level_complete_dailoug)
        .operation("level_fail_dailoug", static_cast<void (Gameplay_Script_Handler::*)()>(
                                             &Gameplay_Script_Handler::level_fail_dailoug))
        .operation("TimesUp", &Gameplay_Script_Handler::TimesUp)
        .operation("display_objective_dailoug", &Gameplay_Script_Handler::display_objective_dailoug)
        .operation("display_objective_dailoug_InGame",
                   &Gameplay_Script_Handler::display_objective_dailoug_InGame)
        .operation("objective_text_InGame", &Gameplay_Script_Handler::objective_text_InGame)
        .operation("hide_all_game_play_buttons",
                   &Gameplay_Script_Handler::hide_all_game_play_buttons)
        .operation("show_all_game_play_buttons",
                   &Gameplay_Script_Handler::show_all_game_play_buttons)
        .operation("Ok_dailoug_pressed", &Gameplay_Script_Handler::Ok_dailoug_pressed)
        .operation("pause_game_play", &Gameplay_Script_Handler::pause_game_play)
        .operation("resume_game_play", &Gameplay_Script_Handler::resume_game_play)
        .operation("resume_on_settings", &Gameplay_Script_Handler::resume_on_settings)
        .operation("restart_game_play", &Gameplay_Script_Handler::restart_game_play)
        .operation("home", &Gameplay_Script_Handler::home)
        .operation("next_button_pressed", &Gameplay_Script_Handler::next_button_pressed)
        .operation("change_camera_prespective", &Gameplay_Script_Handler::change_camera_prespective)
        .operation("ResetJeep", &Gameplay_Script_Handler::ResetJeep)
        .operation("HornSoundClicked", &Gameplay_Script_Handler::HornSoundClicked)
        .operation("RateUsClicked", &Gameplay_Script_Handler::RateUsClicked)
        .operation("NotNowClicked", &Gameplay_Script_Handler::NotNowClicked)
        .operation("dislikeClicked", &Gameplay_Script_Handler::dislikeClicked)
        .operation("HelperLevelComplete", &Gameplay_Script_Handler::HelperLevelComplete)
        .operation("Drv_CameraGet", &Gameplay_Script_Handler::Drv_CameraGet);

}  // namespace
