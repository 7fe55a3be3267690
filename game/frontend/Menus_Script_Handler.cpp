/*
 * Switches the menu's panels on and off, opens level buttons from the stored unlock count and
 * loads the gameplay scene in the background. The buttons reach these methods through the
 * operation names registered below. A level's number passes to the gameplay scene through the
 * store, written by PlayLevel() or, after a rewarded ad, by PlayWatchVideoLevel(). Both then start
 * LoadingAsyncScene(), which sets loading_ and loading_since_ for on_frame() to draw the bar from.
 * levelCheck() fills playerPrefUnlockValue, which LevelScroller() reads, so it has to run first;
 * on_first_frame() sees to that.
 */
#include "game/frontend/Menus_Script_Handler.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>

#include "game/ads/AppOpenAdManager.h"
#include "game/ads/GameSettings.h"
#include "game/ads/ZumoAdsManager.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/packages/tween/tween.h"
#include "platform/packages/tween/tween_system.h"
#include "platform/services/device.h"
#include "platform/ui/button.h"

namespace {

// Runs during static initialisation. Bindings refer to an operation by its string, so renaming a
// method is harmless while its string stays, but changing a string breaks the bindings that use
// it.
const auto registration =
    platform::register_component<Menus_Script_Handler>("Menus_Script_Handler")
        .field("main_menu_screen", &Menus_Script_Handler::main_menu_screen)
        .field("level_selection", &Menus_Script_Handler::level_selection)
        .field("level", &Menus_Script_Handler::level)
        .field("scrollRect", &Menus_Script_Handler::scrollRect)
        .field("loadingScreenObject", &Menus_Script_Handler::loadingScreenObject)
        .field("loadingBar", &Menus_Script_Handler::loadingBar)
        .field("Setting", &Menus_Script_Handler::Setting)
        .field("aboutus", &Menus_Script_Handler::aboutus)
        .field("RateusDialoge", &Menus_Script_Handler::RateusDialoge)
        .field("videoNotAvailable", &Menus_Script_Handler::videoNotAvailable)
        .field("levelLocked", &Menus_Script_Handler::levelLocked)
        .field("levelLockedText", &Menus_Script_Handler::levelLockedText)
        .field("PlayIcon", &Menus_Script_Handler::PlayIcon)
        .field("duration", &Menus_Script_Handler::duration)
        .field("ease", &Menus_Script_Handler::ease)
        .field("soundManagerGamePlayhandler", &Menus_Script_Handler::soundManagerGamePlayhandler)
        .operation("playButton", &Menus_Script_Handler::playButton)
        .operation("backButton", &Menus_Script_Handler::backButton)
        .operation("PlayLevel", &Menus_Script_Handler::PlayLevel)
        .operation("WatchVideoClicked", &Menus_Script_Handler::WatchVideoClicked)
        .operation("ButtonTruckSelection", &Menus_Script_Handler::ButtonTruckSelection)
        .operation("SettingClicked", &Menus_Script_Handler::SettingClicked)
        .operation("SettingClickedOff", &Menus_Script_Handler::SettingClickedOff)
        .operation("AboutUsClicked", &Menus_Script_Handler::AboutUsClicked)
        .operation("AboutUsOff", &Menus_Script_Handler::AboutUsOff)
        .operation("rateUSButton", &Menus_Script_Handler::rateUSButton)
        .operation("MoreGames", &Menus_Script_Handler::MoreGames)
        .operation("PolicyButton", &Menus_Script_Handler::PolicyButton)
        .operation("PlayWatchVideoLevel", &Menus_Script_Handler::PlayWatchVideoLevel)
        .operation("VideoNotAvailable", &Menus_Script_Handler::VideoNotAvailable)
        .operation("LockedLevelTapped", &Menus_Script_Handler::LockedLevelTapped);

constexpr float kPlayIconStartDelay = 1.0f;
// The lock of a tapped locked level shakes this long, this far (canvas units).
constexpr float kLockShakeSeconds = 0.4f;
constexpr float kLockShakeStrength = 8.0f;
constexpr float kScrollSeconds = 1.0f;
// An async load stands at this progress while its activation is held.
constexpr float kHeldLoadProgress = 0.9f;

}  // namespace

float Menus_Script_Handler::scroll_target(int unlocked) {
    // Integer division drops the remainder: 11 gives 0, 12 to 23 give 1, and 24 gives 2.
    const int whole_pages = unlocked / kLevelsPerScrollPage;
    return static_cast<float>(whole_pages);
}

void Menus_Script_Handler::on_create() {
    // PlayIcon is dereferenced without a test, so it has to be assigned in the scene, unlike
    // loadingBar, levelLocked and levelLockedText, which are checked before use.
    platform::tweens(engine())
        .fill(*PlayIcon, 1.0f, duration)
        .ease(ease)
        .loops(-1, platform::LoopType::kYoyo)
        .delay(kPlayIconStartDelay);
}

void Menus_Script_Handler::on_enable() {
    engine().time().set_time_scale(1.0f);
    // The flag is static and outlives this component. Left at true by an earlier
    // PlayWatchVideoLevel(), it would still be set when a level is next started from its ordinary
    // button.
    GameConstants::isWatchVideoPlayLevel = false;
}

void Menus_Script_Handler::on_first_frame() {
    ZumoAdsManager::HideBannerAd(engine());
    // The banner is hidden first and comes back only if an app-open ad has been shown. With no
    // manager instance it stays hidden.
    const AppOpenAdManager* app_open = AppOpenAdManager::Instance();
    if (app_open != nullptr && app_open->appOpenAdShown) {
        ZumoAdsManager::ShowBannerAd(engine(), platform::BannerSize::standard(),
                                     platform::BannerPosition::kTop);
    }
    soundManagerGamePlayhandler->PlayMainMenuMusic();
    level_selection_initaliztion();
}

void Menus_Script_Handler::on_frame() {
    // loading_ is null until LoadingAsyncScene() has started, so the bar is left alone before a
    // level is chosen.
    if (!loading_ || !loadingBar) {
        return;
    }
    // The bar follows the slower of two fractions. Three seconds in, the hold stands at 0.5: a
    // load at progress 0.9 counts as 1.0 and the bar shows 0.5, while a load at 0.27 counts as 0.3
    // and the bar shows 0.3.
    const double held = (engine().time().time() - loading_since_) / kLoadingScreenSeconds;
    const float loaded = loading_->progress() / kHeldLoadProgress;
    loadingBar->set_fill_amount(std::min(loaded, static_cast<float>(held)));
}

void Menus_Script_Handler::level_selection_initaliztion() {
    engine().time().set_time_scale(1.0f);
    levelCheck();
}

void Menus_Script_Handler::levelCheck() {
    // A missing key reads as 1, so a new player has the first level open.
    playerPrefUnlockValue = engine().store().get_int(keys::unlockLevel, 1);
    const int buttons = static_cast<int>(level.size());
    // Both bounds matter: the stored count may exceed the number of buttons. With 3 unlocked and
    // 10 buttons, elements 0 to 2 are opened and the rest are left as they are.
    for (int i = 0; i < playerPrefUnlockValue && i < buttons; ++i) {
        platform::SceneObject& button = *level[static_cast<std::size_t>(i)];
        button.get_component<platform::Button>()->set_interactable(true);
        // Children 0 and 1 carry the lock images. Only the Image components are disabled; the
        // child objects stay active.
        for (std::size_t lock = 0; lock < 2; ++lock) {
            for (platform::Image* image : button.child(lock).get_components<platform::Image>()) {
                image->set_enabled(false);
            }
        }
    }
}

void Menus_Script_Handler::LevelScroller() {
    // Uses the count cached by the last levelCheck() and does not read the store. playButton()
    // calls this before its own levelCheck(), so the scroll goes by the earlier reading.
    const float target = scroll_target(playerPrefUnlockValue);
    std::ostringstream percent;
    percent << "Level Percent:" << target;
    engine().log().write(percent.str());
    engine().log().write("Un_Lock Level :" + std::to_string(playerPrefUnlockValue));
    platform::tweens(engine()).scroll_horizontal(*scrollRect, target, kScrollSeconds);
}

void Menus_Script_Handler::playButton() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    soundManagerGamePlayhandler->StopMainMenuMusic();
    soundManagerGamePlayhandler->PlaySelectionScreenMusic();
    main_menu_screen->set_active(false);
    // The panel is switched on before LevelScroller() starts the tween on its scroll view and
    // before the ad is requested.
    level_selection->set_active(true);
    LevelScroller();
    ZumoAdsManager::ShowInterstitialAd(engine());
    level_selection_initaliztion();
}

void Menus_Script_Handler::backButton() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    soundManagerGamePlayhandler->PlayMainMenuMusic();
    soundManagerGamePlayhandler->StopSelectionScreenMusic();
    main_menu_screen->set_active(true);
    level_selection->set_active(false);
}

void Menus_Script_Handler::PlayLevel(int levelNumber) {
    ZumoAdsManager::ShowInterstitialAd(engine());
    soundManagerGamePlayhandler->playButtonClickedSound();
    loadingScreenObject->set_active(true);
    // The scene loaded is "Level1" whichever level is picked; only this stored number tells them
    // apart. Choosing level 7 stores 7 and still loads "Level1", so the write comes before the
    // load starts.
    engine().store().set_int(keys::Selected_level, levelNumber);
    start_sequence(LoadingAsyncScene("Level1"));
}

// The name is taken by value so that the coroutine's frame owns it; a reference could dangle once
// the caller has returned.
platform::Sequence Menus_Script_Handler::LoadingAsyncScene(std::string sceneName) {
    loading_ = engine().scenes().load_async(sceneName);
    // Held back so that a quick load cannot replace the menu early. The loading screen therefore
    // stays for at least kLoadingScreenSeconds, and longer if the load itself takes longer.
    loading_->set_allow_activation(false);
    loading_since_ = engine().time().time();
    co_await platform::wait_seconds(kLoadingScreenSeconds);
    loading_->set_allow_activation(true);
}

void Menus_Script_Handler::WatchVideoClicked(int levelNumber) {
    soundManagerGamePlayhandler->playButtonClickedSound();
    // The reward callback carries no level number, so it is kept here for PlayWatchVideoLevel().
    levelno = levelNumber;
    // The ad's callbacks may come after this component is gone. They capture a handle and test it,
    // where a captured `this` would dangle.
    const platform::Handle<Menus_Script_Handler> self(this);
    ZumoAdsManager::ShowRewardedAd(
        engine(),
        [self] {
            if (self) {
                self->PlayWatchVideoLevel();
            }
        },
        [self] {
            if (self) {
                self->VideoNotAvailable();
            }
        });
}

void Menus_Script_Handler::PlayWatchVideoLevel() {
    engine().log().write("Rewarded");
    GameConstants::isWatchVideoPlayLevel = true;
    loadingScreenObject->set_active(true);
    // The unlock count becomes the watched level's number: after a video for level 5, levelCheck()
    // opens elements 0 to 4 when it next reads the store.
    engine().store().set_int(keys::unlockLevel, levelno);
    engine().store().set_int(keys::Selected_level, levelno);
    start_sequence(LoadingAsyncScene("Level1"));
}

void Menus_Script_Handler::VideoNotAvailable() {
    videoNotAvailable->set_active(true);
    engine().log().write("Video Not Available");
    start_sequence(HideVideoNotAvailable());
}

platform::Sequence Menus_Script_Handler::HideVideoNotAvailable() {
    co_await platform::wait_seconds(kNoVideoNoticeSeconds);
    videoNotAvailable->set_active(false);
}

void Menus_Script_Handler::LockedLevelTapped(int levelNumber) {
    soundManagerGamePlayhandler->playButtonClickedSound();
    // The lower bound is tested before the cast and the subtraction, since 0 - 1 would wrap to a
    // huge index. Level 4 maps to element 3. A number out of range skips the shake but still
    // brings up the notice.
    if (levelNumber >= 1 && static_cast<std::size_t>(levelNumber) <= level.size()) {
        platform::SceneObject& button = *level[static_cast<std::size_t>(levelNumber) - 1];
        auto* lock = button.child_count() > 0
                         ? button.child(0).get_component<platform::RectTransform>()
                         : nullptr;
        if (lock != nullptr) {
            // A shake rests where it began: the one before ends first, back at its rest point.
            lock_shake_.kill(true);
            lock_shake_ = platform::tweens(engine()).shake_anchored(*lock, kLockShakeSeconds,
                                                                    kLockShakeStrength);
        }
    }
    if (!levelLocked) {
        return;
    }
    if (levelLockedText) {
        // Level 5 reads "Finish level 4 or watch a video."; level 1 has no level before it, so
        // only the video is offered.
        const std::string how =
            levelNumber > 1
                ? "Finish level " + std::to_string(levelNumber - 1) + " or watch a video."
                : "Watch a video to play it.";
        levelLockedText->set_text("Level " + std::to_string(levelNumber) + " is locked. " + how);
    }
    levelLocked->set_active(true);
    locked_taps_ += 1;
    start_sequence(HideLevelLocked(locked_taps_));
}

platform::Sequence Menus_Script_Handler::HideLevelLocked(int tap) {
    co_await platform::wait_seconds(kNoVideoNoticeSeconds);
    // With taps at 0 and 1 second, the first sequence wakes at 1.5, finds the counter at 2 instead
    // of its own 1 and leaves the notice up; the second hides it at 2.5. Without the test, the
    // second notice would last only half a second.
    if (tap == locked_taps_) {
        levelLocked->set_active(false);
    }
}

void Menus_Script_Handler::ButtonTruckSelection() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    soundManagerGamePlayhandler->MainMenuMusic->stop();
    soundManagerGamePlayhandler->PlaySelectionScreenMusic();
    level_selection->set_active(false);
}

void Menus_Script_Handler::SettingClicked() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    // The panel is opened before the ad is requested, so it is already in place when the ad
    // closes.
    Setting->set_active(true);
    ZumoAdsManager::ShowInterstitialAd(engine());
}

void Menus_Script_Handler::SettingClickedOff() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    Setting->set_active(false);
}

void Menus_Script_Handler::AboutUsClicked() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    aboutus->set_active(true);
}

void Menus_Script_Handler::AboutUsOff() {
    soundManagerGamePlayhandler->playButtonClickedSound();
    aboutus->set_active(false);
}

void Menus_Script_Handler::rateUSButton() {
    RateusDialoge->set_active(true);
}

void Menus_Script_Handler::MoreGames() {
    platform::Device::of(engine()).open_address(GameSettings::kDeveloperPageAddress);
}

void Menus_Script_Handler::PolicyButton() {
    platform::Device::of(engine()).open_address(GameSettings::kPrivacyPolicyAddress);
}
