#pragma once

// The menu scene's controller: the main-menu and level-selection panels, the settings, about
// and rate-us overlays, which levels are playable, and starting a level behind the loading
// screen, either from its button or, for a locked level, by watching a rewarded video.
//
// Each element of `level` is a level button in level order (element i is level i + 1) with a
// Button and at least two children whose Image components are its lock images. The scene gives
// every button the locked look; this controller only ever unlocks. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "game/frontend/soundManagerGamePlay.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/packages/tween/ease.h"
#include "platform/packages/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

class Menus_Script_Handler : public platform::Component {
public:
    static constexpr int kLevelsPerScrollPage = 12;
    static constexpr double kLoadingScreenSeconds = 6.0;
    static constexpr double kNoVideoNoticeSeconds = 1.5;

    platform::Handle<platform::SceneObject> main_menu_screen;
    platform::Handle<platform::SceneObject> level_selection;
    std::vector<platform::Handle<platform::SceneObject>> level;
    platform::Handle<platform::ScrollView> scrollRect;
    platform::Handle<platform::SceneObject> loadingScreenObject;
    // Optional: filled as the gameplay scene loads and the loading screen's hold runs out.
    platform::Handle<platform::Image> loadingBar;
    platform::Handle<platform::SceneObject> Setting;
    platform::Handle<platform::SceneObject> aboutus;
    platform::Handle<platform::SceneObject> RateusDialoge;
    platform::Handle<platform::SceneObject> videoNotAvailable;
    // Optional: the notice a tap on a locked level shows, and its text.
    platform::Handle<platform::SceneObject> levelLocked;
    platform::Handle<platform::Text> levelLockedText;
    platform::Handle<platform::Image> PlayIcon;
    // Seconds of one sweep of the play icon's fill.
    float duration = 1.0f;
    platform::Ease ease = platform::Ease::kLinear;
    platform::Handle<soundManagerGamePlay> soundManagerGamePlayhandler;

    int playerPrefUnlockValue = 0;
    int levelno = 0;

    void on_create() override;
    void on_enable() override;
    void on_first_frame() override;
    void on_frame() override;

    void playButton();
    void backButton();
    void PlayLevel(int levelNumber);
    void WatchVideoClicked(int levelNumber);
    void ButtonTruckSelection();
    void SettingClicked();
    void SettingClickedOff();
    void AboutUsClicked();
    void AboutUsOff();
    void rateUSButton();
    void MoreGames();
    void PolicyButton();
    void PlayWatchVideoLevel();
    void VideoNotAvailable();
    // A tap on the button of a level that is still locked: a click, the level's lock shakes and
    // the notice says how to open the level, for as long as the no-video notice stays.
    void LockedLevelTapped(int levelNumber);

    void level_selection_initaliztion();
    void levelCheck();
    void LevelScroller();
    // The scroll position that shows the last unlocked level: the unlocked count divided by 12
    // in whole numbers.
    static float scroll_target(int unlocked);

    platform::Sequence LoadingAsyncScene(std::string sceneName);
    platform::Sequence HideVideoNotAvailable();
    platform::Sequence HideLevelLocked(int tap);

private:
    std::shared_ptr<platform::AsyncSceneLoad> loading_;
    double loading_since_ = 0.0;
    // Taps on locked levels so far: a notice is hidden only by the sequence of the latest.
    int locked_taps_ = 0;
    platform::Tween lock_shake_;
};
