// The shipped menu scene: which levels are playable, where the level row scrolls, starting a
// level behind the loading screen, the rewarded unlock, the overlays and their ads, and the
// about and rate-us links.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/AdMobManager.h"
#include "game/ads/GameSettings.h"
#include "game/frontend/Menus_Script_Handler.h"
#include "game/frontend/aboutUsScript.h"
#include "game/frontend/rateUs.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/StoredKeys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "tests/game/frontend/menu_engine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_services.h"

namespace {

// Interstitial requests are observed through this log line alone, so it must keep the wording the
// ad code logs; with a stale text the checks for a count of zero would prove nothing.
const std::string kInterstitial = "Zumo Plugin::InterstitialAd Called";
// Prefix of a level button's path: the level number is appended, and then a child's name where one
// is wanted, as in Level7/WatchVideo or Level5/Lock.
const std::string kLevels = "Canvas/LevelSelection/Scroll/Content/Level";

// Each test gets its own engine, with the AdMobManager created before any scene loads. Tests put
// stored values in place, call open_menu(), then drive the scene with click() or tap() and read
// the outcome from the log, the store and the active objects.
class MenuTest : public test_support::EngineFixture {
protected:
    MenuTest() : EngineFixture(ARMY_CONTENT_DIR, 3) {
        frontend_test::set_up_menu_engine(engine, scratch.path());
        // This flag is static and outlives the engine: the watched-video test leaves it true, so
        // it is reset for whichever test runs next in the same process.
        GameConstants::isWatchVideoPlayLevel = false;
    }

    // Store the unlocked count before calling this, so that the scene starts with it. Calling it
    // again loads the scene afresh, so references found earlier must be looked up again.
    void open_menu() {
        ASSERT_TRUE(load_scene("Main_Menu"));
        frames(1);
    }
    Menus_Script_Handler& menu() { return *find("Menu").get_component<Menus_Script_Handler>(); }
    // Presses the control directly, without going through the canvases, so it works wherever the
    // object lies on screen and whatever covers it. A failed assertion here ends this helper but
    // not the calling test.
    void click(const std::string& path) {
        platform::SceneObject& target = find(path);
        for (std::size_t i = 0; i < target.component_count(); ++i) {
            // The cast accepts any kind of pointer control, and the first one in component order
            // takes the press; later ones on the same object are left alone.
            if (auto* pointer = dynamic_cast<platform::PointerControl*>(&target.component(i))) {
                ASSERT_TRUE(pointer->accepts_pointer()) << path;
                pointer->pointer_down();
                pointer->pointer_up(true);
                return;
            }
        }
        FAIL() << path << " has no pointer control";
    }
    // A tap as a finger gives it: down and up at the middle of the object, through the canvases.
    void tap(const std::string& path) {
        const auto& rect = *find(path).get_component<platform::RectTransform>();
        const auto corners = rect.canvas_corners();
        // Averaging two opposite corners gives the middle in canvas units, and the scale factor
        // turns that into screen units. Corners (100, 200) and (180, 260) give (140, 230), which
        // at a factor of 1.5 is the touch point (210, 345).
        const platform::Vec2 middle = (corners[0] + corners[2]) * 0.5f;
        const platform::Vec2 at = middle * rect.canvas()->scale_factor();
        ASSERT_TRUE(platform::route_pointer_down(engine, 1, at)) << path;
        ASSERT_TRUE(platform::route_pointer_up(engine, 1, at)) << path;
    }
    // A level button is playable when its button reacts and neither lock image shows.
    bool playable(int level) {
        // The two lock images are taken by position, as children 0 and 1 of the button, so
        // reordering the button's children in the scene breaks this check.
        platform::SceneObject& button = find(kLevels + std::to_string(level));
        const bool locks_shown = button.child(0).get_component<platform::Image>()->enabled() ||
                                 button.child(1).get_component<platform::Image>()->enabled();
        const bool interactable = button.get_component<platform::Button>()->interactable();
        // Fails when the button and its locks disagree: it reacts while a lock shows, or does not
        // react though neither shows. One visible lock is enough to count as locked.
        EXPECT_EQ(interactable, !locks_shown) << "level " << level << " is half unlocked";
        return interactable && !locks_shown;
    }
};

// With stored false the key is left absent and unlocked is ignored. The last field is the highest
// level expected to be open, 0 meaning none.
struct LockCase {
    const char* name;
    bool stored;
    int unlocked;
    int playable;
};

class LockDisplay : public MenuTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockDisplay, UnlocksTheFirstStoredCountOfButtonsAndNoMore) {
    const LockCase& c = GetParam();
    // A missing key and a stored 0 are different cases: the first opens level 1, the second opens
    // nothing.
    if (c.stored) {
        engine.store().set_int(keys::unlockLevel, c.unlocked);
    }
    open_menu();
    for (int level = 1; level <= 12; ++level) {
        // For a stored 3, levels 1 to 3 must be playable and 4 to 12 locked. A stored 20 still
        // expects just the 12 buttons, and -4 expects none.
        EXPECT_EQ(playable(level), level <= c.playable) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockDisplay,
    ::testing::Values(LockCase{"first_run", false, 0, 1}, LockCase{"one", true, 1, 1},
                      LockCase{"three", true, 3, 3}, LockCase{"twelve", true, 12, 12},
                      LockCase{"more_than_twelve", true, 20, 12}, LockCase{"zero", true, 0, 0},
                      LockCase{"negative", true, -4, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuTest, TheLevelRowScrollsToTheUnlockedCountOverTwelveAndLogsIt) {
    struct Case {
        int unlocked;
        float target;
    };
    // The expected target is the whole-number quotient of the count by 12: 11 / 12 gives 0 and 23
    // / 12 gives 1, so the row goes to one end or the other and never to a point between.
    for (const Case c : {Case{1, 0.0f}, Case{11, 0.0f}, Case{12, 1.0f}, Case{23, 1.0f}}) {
        SCOPED_TRACE(c.unlocked);
        engine.store().set_int(keys::unlockLevel, c.unlocked);
        open_menu();
        auto& scroll = *find("Canvas/LevelSelection/Scroll").get_component<platform::ScrollView>();
        // Starting from the middle puts the row away from both possible targets, so arriving at 0
        // or at 1 each takes a real movement.
        scroll.set_horizontal_normalized_position(0.5f);
        // Drops the lines of the scene load and of the previous case, so that the single
        // interstitial counted below belongs to this press of Play.
        log.clear();
        click("Canvas/MainMenu/Play");
        EXPECT_TRUE(log.contains("Level Percent:" + std::to_string(static_cast<int>(c.target))));
        EXPECT_TRUE(log.contains("Un_Lock Level :" + std::to_string(c.unlocked)));
        EXPECT_TRUE(active("Canvas/LevelSelection"));
        EXPECT_FALSE(active("Canvas/MainMenu"));
        EXPECT_EQ(log.count(kInterstitial), 1u);
        advance(0.5);
        EXPECT_NE(scroll.horizontal_normalized_position(), c.target) << "the scroll takes 1 s";
        // Brings the total to 1.05 s, just past the one-second scroll.
        advance(0.55);
        EXPECT_FLOAT_EQ(scroll.horizontal_normalized_position(), c.target);
    }
}

TEST_F(MenuTest, ALevelButtonStoresTheLevelAndHoldsTheLoadingScreenForSixSeconds) {
    engine.store().set_int(keys::unlockLevel, 4);
    open_menu();
    click("Canvas/MainMenu/Play");
    // Play has already asked for an interstitial of its own; clearing the log leaves the level
    // button's request as the one counted.
    log.clear();
    click(kLevels + "4");
    EXPECT_EQ(log.count(kInterstitial), 1u);
    EXPECT_EQ(engine.store().get_int(keys::Selected_level, 0), 4);
    EXPECT_TRUE(active("Canvas/Loading"));
    // The gameplay scene is read within the first frame; the screen still stands until 6 s.
    frames(2);
    auto& bar = *find("Canvas/Loading/Bar Background/Bar").get_component<platform::Image>();
    advance(2.0);
    EXPECT_EQ(engine.scenes().current().name(), "Main_Menu");
    // Two of six seconds fill a third of the bar. The tolerance of 0.02 is worth 0.12 s, which
    // leaves room for the frames run before the wait.
    EXPECT_NEAR(bar.fill_amount(), 2.0f / 6.0f, 0.02f);
    // The waits add up to 5.85 s, still short of the six seconds; the next 0.2 s carries them to
    // 6.05 s, past it.
    advance(3.85);
    EXPECT_EQ(engine.scenes().current().name(), "Main_Menu");
    advance(0.2);
    EXPECT_EQ(engine.scenes().current().name(), "Level1");
}

TEST_F(MenuTest, ASlowerLoadKeepsTheLoadingScreenUpPastSixSecondsUntilItEnds) {
    open_menu();
    click("Canvas/MainMenu/Play");
    // The hold has to be in place before the click, because the click starts the load. Nothing is
    // stored here, so level 1 is the one open level.
    engine.scenes().hold_async_loads(true);
    click(kLevels + "1");
    auto& bar = *find("Canvas/Loading/Bar Background/Bar").get_component<platform::Image>();
    advance(9.0);
    EXPECT_EQ(engine.scenes().current().name(), "Main_Menu");
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FLOAT_EQ(bar.fill_amount(), 0.0f) << "the bar follows the load, not the clock";
    engine.scenes().hold_async_loads(false);
    // One frame is enough once the load is released, since the six-second minimum ran out during
    // the nine-second wait.
    frames(1);
    EXPECT_EQ(engine.scenes().current().name(), "Level1");
}

TEST_F(MenuTest, AWatchedVideoForLevelSevenWithThreeUnlockedStoresSevenAndStartsIt) {
    engine.store().set_int(keys::unlockLevel, 3);
    open_menu();
    // The handler takes the level to unlock from levelno, so it must be set before the call.
    // Calling the handler directly stands for a video watched to its end.
    menu().levelno = 7;
    log.clear();
    menu().PlayWatchVideoLevel();
    EXPECT_TRUE(log.contains("Rewarded"));
    EXPECT_EQ(log.count(kInterstitial), 0u);
    EXPECT_TRUE(GameConstants::isWatchVideoPlayLevel);
    // The stored value is a count of open levels, so raising it from 3 to 7 opens levels 4 to 6
    // along with 7.
    EXPECT_EQ(engine.store().get_int(keys::unlockLevel, 0), 7);
    EXPECT_EQ(engine.store().get_int(keys::Selected_level, 0), 7);
    EXPECT_TRUE(active("Canvas/Loading"));
    advance(6.1);
    EXPECT_EQ(engine.scenes().current().name(), "Level1");
}

TEST_F(MenuTest, NoRewardedVideoShowsTheNoticeForOneAndAHalfSecondsAndChangesNothing) {
    engine.store().set_int(keys::unlockLevel, 3);
    open_menu();
    click("Canvas/MainMenu/Play");
    click(kLevels + "7/WatchVideo");
    // The level is noted as soon as the video is asked for, even though none is available; the
    // unlocked count checked below must stay at 3.
    EXPECT_EQ(menu().levelno, 7);
    EXPECT_TRUE(log.contains("Video Not Available"));
    EXPECT_TRUE(active("Canvas/VideoNotAvailable"));
    // 1.45 s and then 1.55 s fall on either side of the notice's 1.5 s.
    advance(1.45);
    EXPECT_TRUE(active("Canvas/VideoNotAvailable"));
    advance(0.1);
    EXPECT_FALSE(active("Canvas/VideoNotAvailable"));
    EXPECT_EQ(engine.store().get_int(keys::unlockLevel, 0), 3);
    EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(MenuTest, ATapOnALockedLevelShakesItsLockAndSaysHowToOpenIt) {
    engine.store().set_int(keys::unlockLevel, 3);
    open_menu();
    click("Canvas/MainMenu/Play");
    // Taps are aimed at screen positions, so the row's one-second scroll must be over first;
    // otherwise the button and the place touched could part.
    advance(1.1);
    auto& lock = *find(kLevels + "5/Lock").get_component<platform::RectTransform>();
    const platform::Vec2 home = lock.anchored_position();
    auto& click_sound = *find("Sound/Click").get_component<platform::AudioSource>();
    // Play has just sounded this same click, so it is stopped to make sure that what plays next
    // comes from the tap.
    click_sound.stop();

    tap(kLevels + "5");
    EXPECT_TRUE(click_sound.is_playing());
    EXPECT_TRUE(active("Canvas/LevelLocked"));
    EXPECT_EQ(find("Canvas/LevelLocked/Label").get_component<platform::Text>()->text(),
              "Level 5 is locked. Finish level 4 or watch a video.");
    advance(0.1);
    EXPECT_GT((lock.anchored_position() - home).length(), 0.5f) << "the lock does not shake";
    // The second tap lands in the middle of the first shake. The lock must still come to rest at
    // its original place, not at the shifted one where this tap caught it.
    tap(kLevels + "5");
    advance(0.5);
    EXPECT_EQ(lock.anchored_position(), home);
    EXPECT_FALSE(active("Canvas/Loading"));
    // The fallback of 0 comes back because a tap on a locked level stores no selection.
    EXPECT_EQ(engine.store().get_int(keys::Selected_level, 0), 0);
    // Shown 1.5 s from the last tap.
    advance(0.95);
    // This is 1.45 s after the second tap but 1.55 s after the first, so the notice is still up
    // only if the second tap restarted its time.
    EXPECT_TRUE(active("Canvas/LevelLocked"));
    advance(0.1);
    EXPECT_FALSE(active("Canvas/LevelLocked"));

    // An open level starts, with nothing said.
    tap(kLevels + "3");
    EXPECT_FALSE(active("Canvas/LevelLocked"));
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_EQ(engine.store().get_int(keys::Selected_level, 0), 3);
}

TEST_F(MenuTest, SettingsAskForAnInterstitialEachTimeAndAboutNever) {
    open_menu();
    log.clear();
    for (int i = 0; i < 2; ++i) {
        click("Canvas/MainMenu/Settings");
        EXPECT_TRUE(active("Canvas/Settings"));
        click("Canvas/Settings/Panel/Close");
        EXPECT_FALSE(active("Canvas/Settings"));
    }
    // Two rounds of opening and closing give exactly two requests: one for each opening, none for
    // closing. The count must still be 2 after About and Rate Us have been opened.
    EXPECT_EQ(log.count(kInterstitial), 2u);
    click("Canvas/MainMenu/About");
    EXPECT_TRUE(active("Canvas/AboutUs"));
    click("Canvas/AboutUs/Panel/Close");
    EXPECT_FALSE(active("Canvas/AboutUs"));
    click("Canvas/MainMenu/Rate Us");
    EXPECT_TRUE(active("Canvas/RateUs/Dialog"));
    EXPECT_EQ(log.count(kInterstitial), 2u);
}

TEST_F(MenuTest, EachOverlayPanelPopsInFromSmallerEveryTimeItOpensEvenWhilePaused) {
    struct Case {
        const char* open;
        const char* close;
        const char* panel;
    };
    const Case cases[] = {
        {"Canvas/MainMenu/Settings", "Canvas/Settings/Panel/Close", "Canvas/Settings/Panel"},
        {"Canvas/MainMenu/About", "Canvas/AboutUs/Panel/Close", "Canvas/AboutUs/Panel"},
        {"Canvas/MainMenu/Rate Us", "Canvas/RateUs/Dialog/Panel/Not Now",
         "Canvas/RateUs/Dialog/Panel"},
    };
    open_menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // The second scale is nearly a pause: half a second of real time is 0.00005 s of game
        // time, so the panel can reach full size only if its tween ignores the time scale. The
        // second round also shows that a panel which ended at full size starts small again.
        for (const float time_scale : {1.0f, 0.0001f}) {
            engine.time().set_time_scale(time_scale);
            click(c.open);
            frames(1);
            const platform::Transform& panel = find(c.panel).transform();
            EXPECT_LT(panel.local_scale().x, 0.75f);
            advance(0.5);
            EXPECT_FLOAT_EQ(panel.local_scale().x, 1.0f);
            EXPECT_FLOAT_EQ(panel.local_scale().y, 1.0f);
            click(c.close);
        }
        engine.time().set_time_scale(1.0f);
    }
}

TEST_F(MenuTest, BackReturnsToTheMainMenuWithoutAnAd) {
    open_menu();
    click("Canvas/MainMenu/Play");
    // Play's own interstitial is dropped from the log, so the zero below speaks for Back alone.
    log.clear();
    click("Canvas/LevelSelection/Back");
    EXPECT_TRUE(active("Canvas/MainMenu"));
    EXPECT_FALSE(active("Canvas/LevelSelection"));
    EXPECT_EQ(log.count(kInterstitial), 0u);
}

TEST_F(MenuTest, EveryLinkOpensItsAddressThroughTheAddressService) {
    struct Case {
        const char* button;
        std::string_view address;
    };
    const std::string about = "Canvas/AboutUs/Panel/";
    const Case cases[] = {
        {"Canvas/MainMenu/More Games", GameSettings::kDeveloperPageAddress},
        {"Canvas/MainMenu/Privacy Policy", GameSettings::kPrivacyPolicyAddress},
        {"Facebook", GameSettings::kFacebookPageAddress},
        {"Twitter", GameSettings::kTwitterPageAddress},
        {"Google+", GameSettings::kGooglePlusPageAddress},
        {"YouTube", GameSettings::kYoutubeChannelAddress},
        {"More Games", GameSettings::kDeveloperPageAddress},
        {"Game 1", GameSettings::kOtherGamesStoreAddresses[0]},
        {"Game 2", GameSettings::kOtherGamesStoreAddresses[1]},
        {"Game 3", GameSettings::kOtherGamesStoreAddresses[2]},
        {"Game 4", GameSettings::kOtherGamesStoreAddresses[3]},
    };
    open_menu();
    // The About panel has to be open for the buttons on it. The two main menu links are pressed
    // while it is up, which works because click() does not go through the canvases.
    click("Canvas/MainMenu/About");
    for (const Case& c : cases) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the name is already a full path. "Canvas/MainMenu/More Games" is kept as it is,
        // while "Facebook" becomes "Canvas/AboutUs/Panel/Facebook".
        const std::string path = std::string(c.button).rfind("Canvas/", 0) == 0
                                     ? std::string(c.button)
                                     : about + c.button;
        SCOPED_TRACE(path);
        // The developer page is reached from two buttons, so without clearing the log its second
        // case would count two openings.
        log.clear();
        click(path);
        EXPECT_EQ(log.count("open address " + std::string(c.address)), 1u);
    }
}

// One button of the rate-us dialog and what it must leave behind: whether the dialog stays up,
// which address is opened, and whether the stored RateUs key is written.
struct RateCase {
    const char* name;
    const char* button;
    bool dialog_after;
    const char* opened;  // nullptr: nothing
    bool never;
};

class RateUsDialog : public MenuTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsDialog, EachButtonClicksAndDoesItsOwnThing) {
    const RateCase& c = GetParam();
    open_menu();
    click("Canvas/MainMenu/Rate Us");
    auto& click_sound = *find("Sound/Click").get_component<platform::AudioSource>();
    click_sound.stop();
    log.clear();
    click(std::string("Canvas/RateUs/Dialog/Panel/") + c.button);
    EXPECT_TRUE(click_sound.is_playing());
    EXPECT_EQ(active("Canvas/RateUs/Dialog"), c.dialog_after);
    if (c.opened != nullptr) {
        EXPECT_EQ(log.count(std::string("open address ") + c.opened), 1u);
    } else {
        EXPECT_FALSE(log.contains("open address"));
    }
    // Compares the key's presence rather than its value, so the other three buttons must not write
    // it at all, not even as 0.
    EXPECT_EQ(engine.store().has_key(keys::RateUs), c.never);
    if (c.never) {
        EXPECT_EQ(engine.store().get_int(keys::RateUs, 0), 1);
    }
}

// The addresses are passed as bare character pointers, so those constants must be views of
// complete null-terminated strings. Feedback is the one button that leaves the dialog open.
INSTANTIATE_TEST_SUITE_P(Table, RateUsDialog,
                         ::testing::Values(RateCase{"rate", "Rate", false,
                                                    GameSettings::kStorePageAddress.data(), false},
                                           RateCase{"not_now", "Not Now", false, nullptr, false},
                                           RateCase{"dislike", "Feedback", true,
                                                    GameSettings::kSupportMailAddress.data(),
                                                    false},
                                           RateCase{"never", "Never", false, nullptr, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuTest, RateOnAHiddenDialogStillOpensTheStorePage) {
    open_menu();
    // The component sits on the dialog's parent, so it can be found and called while the dialog
    // itself is hidden.
    rateUs& dialog = *find("Canvas/RateUs").get_component<rateUs>();
    dialog.RateUsClicked();
    EXPECT_FALSE(active("Canvas/RateUs/Dialog"));
    EXPECT_EQ(log.count("open address " + std::string(GameSettings::kStorePageAddress)), 1u);
}

}  // namespace
