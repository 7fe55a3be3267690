/*
 * Takes the gameplay scene's controller from creation to leaving the scene, checking dialogs and
 * vehicles together with stored keys, log lines, sounds, vibrations and analytics events. Tests
 * begin with start_level, or with play_level when the objective must be confirmed first; then they
 * call the controller or click its buttons and step the engine by frames or seconds. Stored keys
 * outlast a restart of the level within a test, so loops over cases reset the keys they depend on
 * and take baselines or clear the log before counting. The last test needs no level and checks how
 * a scene file with a bad camera slot count is refused.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/core/scene_file.h"
#include "tests/game/levelflow/levelflow_test_support.h"

namespace levelflow_test {
namespace {

// Opening of level 2: a 4 s cut-scene, the objective 2 s after it.
constexpr double kLevel2Opening = 6.5;

// Adds the way into actual play for tests that need the opening finished and the vehicle released;
// the others call start_level and act during the opening.
class GameplayControllerTest : public LevelFlowTest {
protected:
    // Starts `level`, waits for its objective dialog and confirms it.
    void play_level(int level, double opening = kLevel2Opening) {
        start_level(level);
        // The wait must outlast the level's opening or the dialog is not up yet. Level 9, for one,
        // shows its objective sooner and is played with 2.5 seconds.
        advance(opening);
        ASSERT_TRUE(active("Canvas/ObjectiveDialog"));
        confirm_objective();
        frames(1);
    }
};

// --- Creation --------------------------------------------------------------------------------

TEST_F(GameplayControllerTest, CreationActivatesTheSelectedLevelRootAndOneRandomPropSet) {
    start_level(3);

    EXPECT_TRUE(active("Levels/Level3"));
    for (int n = 1; n <= 13; ++n) {
        if (n != 3) {
            EXPECT_FALSE(active("Levels/Level" + std::to_string(n))) << "level " << n;
        }
    }
    // The set is picked at random, so the test counts the active ones instead of naming one: the
    // sum must be 1, whichever was drawn.
    int props = 0;
    for (int i = 0; i < 3; ++i) {
        props += active("Props/Props" + std::to_string(i)) ? 1 : 0;
    }
    EXPECT_EQ(props, 1);
    EXPECT_EQ(store().get_int(keys::Coming_From_OtherScene), 1);
    EXPECT_EQ(controller().selectedLevel_Prefs, 3);
    EXPECT_EQ(count("level 3"), 1u);
    // The missing space after the 3 belongs to the logged text, so the expected string has to keep
    // it.
    EXPECT_EQ(count("levelNumber = 3in if statement14"), 1u);
    EXPECT_EQ(count("Selected3"), 1u);
    // The static handle must point to the controller of the scene just loaded, as other code
    // reaches it through there.
    EXPECT_EQ(Gameplay_Script_Handler::gsh.get(), &controller());
}

TEST_F(GameplayControllerTest, ALevelWithNoRootNeitherCountsDownNorEndsAndLeadsHome) {
    // Level roots run from 1 to 13, so these are the first number above the range, zero, a
    // negative one and one far above.
    for (const int stored : {14, 0, -2, 20}) {
        SCOPED_TRACE(stored);
        log.clear();
        // Taken before the start, so that a vibration during creation would show up as well; the
        // fail sounds are counted from after it.
        const int vibrated = vibrations();
        start_level(stored);
        const int fail_sounds = plays("levelFail");
        advance(3.0);
        // The endings are called by hand because no countdown runs that could trigger them. With
        // no level started they must do nothing: no dialog, sound, vibration, interstitial, event
        // or XP.
        controller().TimesUp();
        controller().level_fail_dailoug();
        controller().level_complete_dailoug();

        EXPECT_EQ(count("\"Selected_level\" holds " + std::to_string(stored) +
                        ", which is no level of this scene (1 to 13): no level is started and "
                        "the countdown stays off"),
                  1u);
        for (int n = 1; n <= 13; ++n) {
            EXPECT_FALSE(active("Levels/Level" + std::to_string(n)));
        }
        for (const char* dialog : {"Canvas/TimesUpFail", "Canvas/LevelFail", "Canvas/LevelComplete",
                                   "Canvas/RateUsDialog"}) {
            EXPECT_FALSE(active(dialog)) << dialog;
        }
        EXPECT_EQ(plays("levelFail"), fail_sounds);
        EXPECT_EQ(vibrations(), vibrated);
        EXPECT_EQ(count(kInterstitialAsked), 0u);
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(store().get_int(keys::XP), 0);

        // Pausing and going home still have to work, since they are the player's way out of a
        // scene without a level.
        click("Canvas/PauseButton");
        EXPECT_TRUE(active("Canvas/PauseDialog"));
        click("Canvas/PauseDialog/Home");
        frames(3);
        EXPECT_EQ(engine.scenes().current().name(), "Main_Menu");
    }
    // Above 13 creation stops before the level is looked at.
    log.clear();
    start_level(14);
    // For level 3 creation logs both of these lines; here the first appears and the second does
    // not, which marks where it stops.
    EXPECT_EQ(count("level 14"), 1u);
    EXPECT_EQ(count("Selected14"), 0u);
}

TEST_F(GameplayControllerTest, WithoutAnAdManagerPauseTheEndingsAndAnalyticsStillWork) {
    start_level(2);
    // As when the gameplay scene is started without the consent scene before it.
    engine.destroy_immediate(find("Ads"));
    log.clear();

    click("Canvas/PauseButton");
    EXPECT_TRUE(active("Canvas/PauseDialog"));
    // Compared exactly, since the pause assigns this very constant; resuming must bring back
    // exactly 1.
    EXPECT_EQ(engine.time().time_scale(), Gameplay_Script_Handler::kPausedTimeScale);
    click("Canvas/PauseDialog/Resume");
    EXPECT_FALSE(active("Canvas/PauseDialog"));
    EXPECT_EQ(engine.time().time_scale(), 1.0f);
    controller().level_fail_dailoug();
    frames(1);

    EXPECT_TRUE(active("Canvas/LevelFail"));
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail2"});
    // One request from the pause and one from the failure. Both are still logged without a
    // manager, while the notice that ads are off comes once and not per request.
    EXPECT_EQ(count(kInterstitialAsked), 2u);
    EXPECT_EQ(count("Zumo Plugin::there is no AdMobManager in the loaded scenes: ads are off"), 1u);
}

TEST_F(GameplayControllerTest, ObjectiveTextsByLevelWithTheirApostrophesAndLeadingSpaces) {
    struct Case {
        int level;
        std::string text;
    };
    // The bytes E2 80 99 are the UTF-8 form of the curly apostrophe, while levels 1 and 16 use the
    // plain one; the comparison is byte for byte. In an edited text the character after \x99 must
    // not be a hex digit, or the compiler would take it into the escape. The leading spaces of
    // levels 17 and 21 count too: 23 has the same words as 17 without one.
    const Case cases[] = {
        {1, "Let's pickup your partner, waiting at checkpost!"},
        {2,
         "Let\xE2\x80\x99s transport army relief to the army base while taking care of obstacles!"},
        {11,
         "Let\xE2\x80\x99s transport army relief to the army base while taking care of obstacles!"},
        {12, "Let\xE2\x80\x99s fulfil your US army transportation Duty!"},
        {16, "Cadet! Another transport task. Take Jeep to the helicopter and let's fly."},
        {17, " Hey Cadet! Transport army cargo on your Heavy truck to army base."},
        {21, " Time to transport army massiles to the other army base ."},
        {23, "Hey Cadet! Transport army cargo on your Heavy truck to army base."},
        // No text of its own: the dialog keeps what it showed.
        {26, "Hey Cadet! Transport army cargo on your Heavy truck to army base."},
    };
    // Level 14 starts no level, so no opening of its own gets in the way; the loop picks the text
    // by setting selectedLevel_Prefs directly.
    start_level(14);
    // The order matters for the last case: level 26 changes nothing, so it must follow 23, whose
    // text it is expected to show.
    for (const Case& c : cases) {
        controller().selectedLevel_Prefs = c.level;
        controller().display_objective_dailoug();
        EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
        EXPECT_EQ(text_of("Canvas/ObjectiveDialog/Panel/ObjectiveText"), c.text)
            << "level " << c.level;
    }
}

// --- The ending guard ------------------------------------------------------------------------

TEST_F(GameplayControllerTest, CargoOnTheGroundEveryStepEndsTheLevelOnce) {
    play_level(2);
    // Taken after the objective was confirmed, so a click made on the way into play is not counted
    // against the failure.
    const int clicks = plays("buttonClicked");
    find("Cargo").set_active(true);
    advance(1.0);  // fifty physics steps of contact

    EXPECT_TRUE(active("Canvas/LevelFail"));
    // This flag is the guard: the first contact sets it, and the later steps and the calls below
    // find it set and do nothing. Hence one sound, one vibration, one interstitial and one event
    // for about fifty contacts.
    EXPECT_TRUE(controller().level_complete_or_fail_event);
    EXPECT_EQ(plays("levelFail"), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(count(kInterstitialAsked), 1u);
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail2"});
    // A kinematic body is no longer moved by forces, so the truck stops where the level ended.
    EXPECT_TRUE(body("Truck").is_kinematic);
    EXPECT_EQ(plays("buttonClicked"), clicks);
    EXPECT_EQ(count("Level failed: cargo touched the ground"), 1u);

    controller().level_complete_dailoug();
    controller().TimesUp();
    // The cargo is still on the ground during these frames, so contact goes on after the late
    // endings as well.
    frames(5);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    EXPECT_FALSE(active("Canvas/TimesUpFail"));
    // The key must be absent, not merely zero: a failed level writes no XP at all.
    EXPECT_FALSE(store().has_key(keys::XP));
    EXPECT_EQ(store().get_int(keys::unlockLevel, 1), 1);
    EXPECT_EQ(plays("levelComplete"), 0);
    EXPECT_EQ(plays("levelFail"), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(count(kInterstitialAsked), 1u);
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail2"});
    EXPECT_EQ(count("Level failed: cargo touched the ground"), 1u);
    EXPECT_EQ(count("Level failed: time is up"), 0u);
}

TEST_F(GameplayControllerTest, FailureAndTimeUpAfterCompletionChangeNothing) {
    // Equal to the level played, so the first completion opens level 3.
    store().set_int(keys::unlockLevel, 2);
    play_level(2);
    controller().level_complete_dailoug();
    frames(1);
    controller().level_complete_dailoug();
    controller().level_fail_dailoug();
    controller().TimesUp();
    frames(1);

    EXPECT_TRUE(active("Canvas/LevelComplete"));
    EXPECT_FALSE(active("Canvas/LevelFail"));
    EXPECT_FALSE(active("Canvas/TimesUpFail"));
    // One award of 500. A second completion that got past the guard would show here as 1000,
    // though not in the unlock: level 2 is no longer the highest open one by then.
    EXPECT_EQ(store().get_int(keys::XP), 500);
    EXPECT_EQ(store().get_int(keys::unlockLevel), 3);
    // The counter starts from 1 when absent and goes up by one per completion, so 2 means a single
    // completion.
    EXPECT_EQ(store().get_int(keys::RateIt), 2);
    EXPECT_EQ(plays("levelComplete"), 1);
    EXPECT_EQ(plays("levelFail"), 0);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(count(kInterstitialAsked), 1u);
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Complete2"});
    EXPECT_EQ(count("Level failed"), 0u);
    EXPECT_EQ(count("Level failed: time is up"), 0u);
}

TEST_F(GameplayControllerTest, DebugSwitchesEndTheLevelOnTheNextFrame) {
    start_level(2);
    // The frame's update reads the switch, clears it and ends the level. The opening is still
    // running, so an ending does not depend on the objective having been confirmed.
    controller().level_fail_test = true;
    frames(1);
    EXPECT_FALSE(controller().level_fail_test);
    EXPECT_TRUE(active("Canvas/LevelFail"));
}

// --- Completion: XP, unlock, rate-us ---------------------------------------------------------

TEST_F(GameplayControllerTest, UnlockOnlyWhenThePlayedLevelIsTheHighestOpenOne) {
    struct Case {
        int played;
        int unlocked;  // 0: absent
        int unlocked_after;
    };
    // The rule is played == unlocked gives played + 1, and otherwise no change. An absent key
    // reads as 1, so finishing level 1 on a first run opens 2. Level 3 with 5 open leaves 5, and
    // level 12 opens 13.
    const Case cases[] = {
        {1, 0, 2},                                      // first run
        {3, 5, 5}, {5, 5, 6}, {2, 6, 6}, {12, 12, 13},  // no upper bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.played));
        // Set again for each case, so that the award reads 1000 + 500 = 1500 and does not add up
        // over the loop.
        store().set_int(keys::XP, 1000);
        // Turns the rate-us prompt off. The loop completes five levels, and the prompt due on the
        // fourth would otherwise take the place of the completion dialog checked below.
        store().set_int(keys::RateUs, 1);
        if (c.unlocked == 0) {
            store().delete_key(keys::unlockLevel);
        } else {
            store().set_int(keys::unlockLevel, c.unlocked);
        }
        start_level(c.played);
        controller().level_complete_dailoug();

        EXPECT_EQ(store().get_int(keys::XP), 1500);
        EXPECT_EQ(store().get_int(keys::unlockLevel, 1), c.unlocked_after);
        // The controller's own copy must move together with the stored key.
        EXPECT_EQ(controller().unlockedLevel_Prefs, c.unlocked_after);
        EXPECT_TRUE(active("Canvas/LevelComplete"));
    }
}

TEST_F(GameplayControllerTest, RateUsPromptOnTheFourthAndEighthCompletion) {
    for (int completion = 1; completion <= 8; ++completion) {
        SCOPED_TRACE("completion " + std::to_string(completion));
        // The level restarts without the prompt having been answered, so what completion 4 still
        // owed at that point is dropped.
        start_level(1);
        controller().level_complete_dailoug();
        frames(1);
        const bool prompt = completion % 4 == 0;

        EXPECT_EQ(active("Canvas/RateUsDialog"), prompt);
        EXPECT_EQ(active("Canvas/LevelComplete"), !prompt);
        // XP and the counter are written at the completion itself, prompt or not; the dialog, the
        // event and the interstitial wait for the answer.
        EXPECT_EQ(store().get_int(keys::XP), 500 * completion);
        EXPECT_EQ(store().get_int(keys::RateIt), completion + 1);
        // A prompted completion has logged no event yet, so one is missing from the 4th on and
        // another from the 8th. The comparisons count as 0 or 1: completion 3 gives 3, completion
        // 4 gives 4 - 1 = 3, completion 7 gives 6 and completion 8 gives 8 - 2 = 6.
        EXPECT_EQ(events().size(),
                  static_cast<std::size_t>(completion - (completion >= 4) - (completion >= 8)));
        if (completion == 4) {
            EXPECT_EQ(store().get_int(keys::unlockLevel), 2);
            // Three, from completions 1 to 3: the fourth has not asked for its interstitial while
            // the prompt is open.
            EXPECT_EQ(count(kInterstitialAsked), 3u);
        }
    }
    // The answer brings the completion dialog.
    controller().NotNowClicked();
    EXPECT_FALSE(active("Canvas/RateUsDialog"));
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    // The event held back by the eighth completion arrives with the answer.
    EXPECT_EQ(events().back(), "Level_Complete1");
}

TEST_F(GameplayControllerTest, NeverAskAgainStopsTheCounter) {
    store().set_int(keys::RateUs, 1);
    // A counter of 4 is the value that brings the prompt, so its absence here is due to RateUs
    // alone. The counter must also stay at 4 and not move to 5.
    store().set_int(keys::RateIt, 4);
    start_level(1);
    controller().level_complete_dailoug();
    EXPECT_FALSE(active("Canvas/RateUsDialog"));
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    EXPECT_EQ(store().get_int(keys::RateIt), 4);
}

TEST_F(GameplayControllerTest, EveryRateUsAnswerShowsTheCompletionDialog) {
    struct Case {
        std::string answer;
        bool dialog_stays;
        std::string opened;  // "" when nothing is opened
    };
    const Case cases[] = {
        {"RateUs", false, "open address market://details?id=com.example.armytransport"},
        {"NotNow", false, ""},
        {"Dislike", true, "open address mailto:support@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The completion moves the counter past 4, so it is put back for each answer to make the
        // prompt due again.
        store().set_int(keys::RateIt, 4);
        start_level(1);
        controller().level_complete_dailoug();
        ASSERT_TRUE(active("Canvas/RateUsDialog"));
        log.clear();
        // Taken with the prompt already open, so the one extra click belongs to the answer button.
        const int clicks = plays("buttonClicked");

        click("Canvas/RateUsDialog/" + c.answer);
        EXPECT_EQ(active("Canvas/RateUsDialog"), c.dialog_stays);
        EXPECT_TRUE(active("Canvas/LevelComplete"));
        EXPECT_EQ(plays("buttonClicked"), clicks + 1);
        if (!c.opened.empty()) {
            EXPECT_EQ(count(c.opened), 1u);
        }
        // None of the three answers sets the flag that stops the prompt, not even the one that
        // opens the store page.
        EXPECT_EQ(store().get_int(keys::RateUs), 0);
    }
}

TEST_F(GameplayControllerTest, TheCompletionHappensOnceWhateverTheRateUsAnswers) {
    // "Dislike" leaves the dialog up, so a second answer can follow it.
    const std::vector<std::string> answer_runs[] = {
        {"Dislike", "Dislike"},
        {"Dislike", "NotNow"},
        {"Dislike", "RateUs"},
    };
    for (const auto& answers : answer_runs) {
        SCOPED_TRACE(answers.back());
        store().set_int(keys::RateIt, 4);
        start_level(1);
        controller().level_complete_dailoug();
        ASSERT_TRUE(active("Canvas/RateUsDialog"));
        log.clear();
        // These baselines are taken while the prompt is open, before the completion's vibration,
        // jingle and event have happened. The single increase below therefore comes from the first
        // answer, and the second must add nothing.
        const int vibrated = vibrations();
        const int jingles = plays("levelComplete");
        const std::size_t logged = events().size();

        for (const std::string& answer : answers) {
            click("Canvas/RateUsDialog/" + answer);
        }
        EXPECT_TRUE(active("Canvas/LevelComplete"));
        EXPECT_EQ(vibrations(), vibrated + 1);
        EXPECT_EQ(plays("levelComplete"), jingles + 1);
        EXPECT_EQ(events().size(), logged + 1);
        EXPECT_EQ(count(kInterstitialAsked), 1u);
    }
}

// --- Leaving the scene -----------------------------------------------------------------------

TEST_F(GameplayControllerTest, NextLeadsOnUpToLevelTwelveThenHome) {
    struct Case {
        int level;
        bool started_by_video;
        std::string scene;
        int selected_after;
        std::size_t interstitials;
    };
    // Below level 12, Next stores the following level and reloads. At 12 it goes home and leaves
    // the key at 12. A level started by a video goes home too, keeps its number and asks for one
    // interstitial.
    const Case cases[] = {
        {11, false, "Level1", 12, 0},
        {12, false, "Main_Menu", 12, 0},
        {5, true, "Main_Menu", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        start_level(c.level);
        // The countdown clears the flag when it is enabled at scene start.
        EXPECT_FALSE(GameConstants::isWatchVideoPlayLevel);
        // Has to follow start_level, which would clear it, and come before Next, which reads it.
        GameConstants::isWatchVideoPlayLevel = c.started_by_video;
        log.clear();

        controller().next_button_pressed();
        frames(3);
        EXPECT_EQ(engine.scenes().current().name(), c.scene);
        EXPECT_EQ(store().get_int(keys::Selected_level), c.selected_after);
        EXPECT_EQ(count(kInterstitialAsked), c.interstitials);
        if (c.scene == "Level1") {
            EXPECT_TRUE(active("Levels/Level" + std::to_string(c.selected_after)));
        }
        // The flag belongs to no scene or fixture and would carry over into later tests if it
        // stayed set.
        GameConstants::isWatchVideoPlayLevel = false;
    }
}

TEST_F(GameplayControllerTest, NextPressedTwiceBeforeTheNewSceneTakesOverStepsOnce) {
    struct Case {
        bool started_by_video;
        std::string scene;
        int selected_after;
        std::size_t interstitials;
    };
    const Case cases[] = {
        {false, "Level1", 4, 0},
        {true, "Main_Menu", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Level 4 is open already, so completing level 3 leaves the unlock alone and the test sees
        // the effect of Next by itself.
        store().set_int(keys::unlockLevel, 4);
        start_level(3);
        controller().level_complete_dailoug();
        ASSERT_TRUE(active("Canvas/LevelComplete"));
        GameConstants::isWatchVideoPlayLevel = c.started_by_video;
        log.clear();

        click("Canvas/LevelComplete/Next");
        // No frame runs between the two clicks, so the old scene and its button still take the
        // second one. It must neither step on from 4 to 5 nor ask for another interstitial.
        click("Canvas/LevelComplete/Next");
        frames(3);
        EXPECT_EQ(engine.scenes().current().name(), c.scene);
        EXPECT_EQ(store().get_int(keys::Selected_level), c.selected_after);
        EXPECT_EQ(count(kInterstitialAsked), c.interstitials);
        if (c.scene == "Level1") {
            EXPECT_TRUE(active("Levels/Level4"));
            EXPECT_FALSE(active("Levels/Level5"));
        }
        GameConstants::isWatchVideoPlayLevel = false;
    }
}

TEST_F(GameplayControllerTest, RestartReloadsWithoutAnInterstitialAndHomeAsksForOne) {
    start_level(4);
    // Restarting from a pause shows that the reload also brings the time scale back to 1.
    controller().pause_game_play();
    // Drops the interstitial that the pause asked for, so the zero below speaks for the restart
    // alone.
    log.clear();
    controller().restart_game_play();
    frames(2);
    EXPECT_EQ(engine.scenes().current().name(), "Level1");
    EXPECT_TRUE(active("Levels/Level4"));
    EXPECT_EQ(engine.time().time_scale(), 1.0f);
    EXPECT_FALSE(controller().level_complete_or_fail_event);
    EXPECT_EQ(count(kInterstitialAsked), 0u);

    // The controller is looked up afresh here, as the restart replaced the scene that held the
    // earlier one.
    controller().home();
    frames(3);
    EXPECT_EQ(engine.scenes().current().name(), "Main_Menu");
    EXPECT_EQ(count(kInterstitialAsked), 1u);
}

// --- Pause and resume ------------------------------------------------------------------------

TEST_F(GameplayControllerTest, BackKeyPausesAndPausesAgainWhilePaused) {
    play_level(2);
    auto* listener = find("MainView").get_component<platform::AudioListener>();
    ASSERT_TRUE(find("Sound/gp").get_component<platform::AudioSource>()->is_playing());
    const int clicks = plays("buttonClicked");

    engine.input().tap_key(platform::Key::kEscape);
    frames(1);
    // The pause slows time to a ten-thousandth and does not stop it, so scaled waits go on, only
    // very slowly.
    EXPECT_FLOAT_EQ(engine.time().time_scale(), 0.0001f);
    EXPECT_TRUE(active("Canvas/PauseDialog"));
    EXPECT_TRUE(body("Truck").is_kinematic);
    EXPECT_FALSE(listener->enabled());
    // Camera tracking stops with the pause; otherwise it would go on recording positions that a
    // resume is meant to restore.
    EXPECT_FALSE(controller().isCameraGet);
    EXPECT_TRUE(find("Sound/gp").get_component<platform::AudioSource>()->is_paused());
    EXPECT_EQ(count(kInterstitialAsked), 1u);
    EXPECT_EQ(count("Zumo Plugin::HideBanner Called"), 1u);
    EXPECT_EQ(plays("buttonClicked"), clicks + 1);

    frames(2);
    engine.input().tap_key(platform::Key::kEscape);
    frames(2);
    // A second press repeats the interstitial request, the banner call and the click. The time
    // scale is set and not multiplied, so it stays at 0.0001 and a single resume is enough to undo
    // both.
    EXPECT_EQ(count(kInterstitialAsked), 2u);
    EXPECT_EQ(count("Zumo Plugin::HideBanner Called"), 2u);
    EXPECT_EQ(plays("buttonClicked"), clicks + 2);
    EXPECT_FLOAT_EQ(engine.time().time_scale(), 0.0001f);
}

TEST_F(GameplayControllerTest, PauseOverTheObjectiveHidesItAndResumeBringsItBack) {
    // Both ways of resuming must treat a hidden objective alike, so the same steps run through a
    // pointer to each method.
    const struct {
        const char* name;
        void (Gameplay_Script_Handler::*resume)();
    } resumes[] = {{"resume", &Gameplay_Script_Handler::resume_game_play},
                   {"resume_on_settings", &Gameplay_Script_Handler::resume_on_settings}};
    for (const auto& r : resumes) {
        SCOPED_TRACE(r.name);
        start_level(2);
        advance(kLevel2Opening);
        ASSERT_TRUE(active("Canvas/ObjectiveDialog"));
        // Held, as an opening holds its vehicle until the objective is confirmed.
        body("Truck").is_kinematic = true;

        click("Canvas/PauseButton");
        EXPECT_TRUE(active("Canvas/PauseDialog"));
        // The two dialogs must not be open together, so the pause hides the objective and
        // remembers to bring it back.
        EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
        // Paused again over its own dialog: the objective is still owed.
        engine.input().tap_key(platform::Key::kEscape);
        // The second pause finds the objective already hidden. It must not take that as "nothing
        // to restore" and forget the first.
        frames(1);
        EXPECT_FALSE(active("Canvas/ObjectiveDialog"));

        (controller().*r.resume)();
        EXPECT_FALSE(active("Canvas/PauseDialog"));
        EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
        EXPECT_TRUE(body("Truck").is_kinematic) << "released before the objective is confirmed";
        // Confirming is what releases the truck; the resume puts back the held state it found
        // before the pause.
        confirm_objective();
        frames(1);
        EXPECT_FALSE(body("Truck").is_kinematic);

        // A pause in play has no objective to bring back.
        click("Canvas/PauseButton");
        (controller().*r.resume)();
        EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
        EXPECT_FALSE(body("Truck").is_kinematic);

        // An objective that opens while paused, as a sequence ending in the pause's frame does,
        // waits for the resume.
        click("Canvas/PauseButton");
        // The call must not be lost either: after the resume the dialog opens with this text. The
        // truck was free before this pause, so it is free again afterwards, even with an objective
        // on screen.
        controller().display_objective_dailoug_InGame("Now drive to the second bay!");
        EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
        (controller().*r.resume)();
        EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
        EXPECT_EQ(text_of("Canvas/ObjectiveDialog/Panel/ObjectiveText"),
                  "Now drive to the second bay!");
        EXPECT_FALSE(body("Truck").is_kinematic) << "as it was before the pause";
    }
}

TEST_F(GameplayControllerTest, PauseAndResumeSwitchOnlyTheListenersWithASlot) {
    start_level(2);
    find("ThirdView").set_active(true);
    controller().totalCamerasUsed_MainCameras = 2;
    // Rebuilds the listener list from the slot count set above, so two slots cover the first two
    // views and leave the third without one.
    controller().gettingAllCameras_AudioListeners();
    ASSERT_EQ(controller().audio.size(), 2u);

    controller().pause_game_play();
    EXPECT_FALSE(find("MainView").get_component<platform::AudioListener>()->enabled());
    EXPECT_FALSE(find("SecondView").get_component<platform::AudioListener>()->enabled());
    // ThirdView's listener has no slot, so the pause does not reach it and it stays on.
    EXPECT_TRUE(find("ThirdView").get_component<platform::AudioListener>()->enabled());
    controller().resume_game_play();
    EXPECT_TRUE(find("MainView").get_component<platform::AudioListener>()->enabled());
}

TEST_F(GameplayControllerTest, PauseStretchesScaledWaitsTenThousandFold) {
    // Without play_level, so that the pause falls inside the opening whose wait is being measured.
    start_level(2);
    controller().pause_game_play();
    advance(60.0);  // 6 ms of scaled time: the cut-scene of 4 s is still on
    EXPECT_TRUE(active("CutScene"));
    EXPECT_FALSE(active("Vehicles/Truck"));
}

TEST_F(GameplayControllerTest, ResumeLiftsTheCameraAndHidesTheFourthButtonInItsLevels) {
    struct Case {
        int level;
        double opening;
        bool fourth_button_after;
    };
    // Level 1 is one of the levels that hide the fourth button; 2 and 9 keep it.
    const Case cases[] = {{1, 6.5, false}, {2, 6.5, true}, {9, 2.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play_level(c.level, c.opening);
        advance(3.5);  // the rig has taken over and the camera is tracked
        ASSERT_TRUE(controller().isCameraGet);
        platform::SceneObject& camera = find("VhMainCam/Pivot/RigCamera");
        ASSERT_EQ(controller().Drv_maincamera.get(), &camera);
        // The position the resume has to start from. The frame that follows lets the tracking
        // record it before the pause stops it.
        camera.transform().set_local_position({0.0f, 2.0f, -1.0f});
        frames(1);

        controller().pause_game_play();
        frames(1);
        // Moved while paused: the resume must ignore this place and go back to the recorded one.
        camera.transform().set_local_position({5.0f, 5.0f, 5.0f});
        find("Canvas/HornButton").set_active(true);
        // Read before the resume, while it still holds the last paused frame. The resume
        // multiplies this tiny step by 70 for its lift, so the expected height is 2 + 70 * step
        // and not 70 times a full frame.
        const float step = engine.time().delta();
        ASSERT_NEAR(step, kFrame * 0.0001f, 1e-9f);
        controller().resume_game_play();

        const platform::Vec3 lifted = camera.transform().local_position();
        EXPECT_FLOAT_EQ(lifted.x, 0.0f);
        EXPECT_FLOAT_EQ(lifted.y, 2.0f + 70.0f * step);
        EXPECT_FLOAT_EQ(lifted.z, -1.0f);
        EXPECT_EQ(active("Canvas/HornButton"), c.fourth_button_after);
        EXPECT_EQ(engine.time().time_scale(), 1.0f);
        EXPECT_FALSE(active("Canvas/PauseDialog"));
        EXPECT_FALSE(body("Truck").is_kinematic);
        EXPECT_TRUE(find("MainView").get_component<platform::AudioListener>()->enabled());
        EXPECT_TRUE(controller().isCameraGet);
    }
}

TEST_F(GameplayControllerTest, ResumeOnSettingsLeavesTheCameraAndTheFourthButton) {
    // Level 1 on purpose: there the ordinary resume hides the fourth button, so a button still
    // showing proves that this one leaves it alone.
    play_level(1);
    advance(3.5);
    platform::SceneObject& camera = find("VhMainCam/Pivot/RigCamera");
    controller().pause_game_play();
    camera.transform().set_local_position({5.0f, 5.0f, 5.0f});
    find("Canvas/HornButton").set_active(true);

    controller().resume_on_settings();
    // The camera stays where it was put during the pause: no recorded position is restored and no
    // lift is added. Tracking stays off as well.
    EXPECT_FLOAT_EQ(camera.transform().local_position().y, 5.0f);
    EXPECT_TRUE(active("Canvas/HornButton"));
    EXPECT_FALSE(controller().isCameraGet);
    EXPECT_EQ(engine.time().time_scale(), 1.0f);
    EXPECT_FALSE(active("Canvas/PauseDialog"));
    EXPECT_FALSE(body("Truck").is_kinematic);
}

TEST_F(GameplayControllerTest, FourthButtonHidesTwoSecondsAfterTheObjectiveInItsLevels) {
    struct Case {
        int level;
        double opening;
        bool hidden;
    };
    // Levels 1 and 12 hide the button, 2 and 11 keep it. Level 11 has the shorter opening.
    const Case cases[] = {{1, 6.5, true}, {12, 6.5, true}, {2, 6.5, false}, {11, 2.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        play_level(c.level, c.opening);
        // 1.9 and then 0.2 seconds fall on either side of the two-second delay.
        advance(1.9);
        EXPECT_TRUE(active("Canvas/HornButton"));
        advance(0.2);
        EXPECT_EQ(active("Canvas/HornButton"), !c.hidden);
    }
}

// --- Buttons during play ---------------------------------------------------------------------

TEST_F(GameplayControllerTest, CameraButtonCyclesMainSecondThird) {
    start_level(2);
    // Starts from MainView; the fourth entry shows that the cycle wraps and goes on.
    const std::vector<std::string> expected = {"SecondView", "ThirdView", "MainView", "SecondView"};
    for (const std::string& view : expected) {
        controller().change_camera_prespective();
        for (const char* name : {"MainView", "SecondView", "ThirdView"}) {
            // Checks the other two views as well, since a switch must leave exactly one of them
            // on.
            EXPECT_EQ(active(name), view == name) << name << " after switching to " << view;
        }
    }

    // With no view on there is nothing to switch from: the press still clicks but turns no view
    // on.
    for (const char* name : {"MainView", "SecondView", "ThirdView"}) {
        find(name).set_active(false);
    }
    const int clicks = plays("buttonClicked");
    controller().change_camera_prespective();
    EXPECT_EQ(plays("buttonClicked"), clicks + 1);
    for (const char* name : {"MainView", "SecondView", "ThirdView"}) {
        EXPECT_FALSE(active(name));
    }
}

TEST_F(GameplayControllerTest, HornPlaysWithoutAClick) {
    start_level(2);
    const int clicks = plays("buttonClicked");
    controller().HornSoundClicked();
    EXPECT_TRUE(find("Sound/Horn").get_component<platform::AudioSource>()->is_playing());
    EXPECT_EQ(plays("buttonClicked"), clicks);
}

TEST_F(GameplayControllerTest, CameraTrackingStartsOneSecondAfterConfirmingWhenADrivingCameraIsOn) {
    play_level(9, 2.5);
    // 0.9 and then 0.2 seconds fall on either side of the one-second delay.
    advance(0.9);
    EXPECT_FALSE(controller().isCameraGet);
    advance(0.2);
    EXPECT_TRUE(controller().isCameraGet);

    // Level 4 has no rig camera on: the helicopter took over.
    play_level(4);
    advance(1.5);
    EXPECT_FALSE(controller().isCameraGet);
    // With no rig camera found the handle stays empty, so code that uses it has to check it first.
    EXPECT_FALSE(controller().Drv_maincamera);
}

// --- Delayed failure -------------------------------------------------------------------------

class Obstacle : public platform::Component {};

TEST_F(GameplayControllerTest, DelayedFailureShowsTheTextThenFailsTwoSecondsLater) {
    play_level(2);
    Obstacle& obstacle = find("Levels/Level2").add_component<Obstacle>();
    // The obstacle starts the controller's sequence, so the obstacle owns its run. From the start
    // the text comes after one second and the failure after two, about one second after the text.
    obstacle.start_sequence(controller().Delayed_LevelFail_dialogue());

    advance(0.9);
    EXPECT_FALSE(active("Canvas/LevelFailText"));
    advance(0.2);
    EXPECT_TRUE(active("Canvas/LevelFailText"));
    EXPECT_FALSE(active("Canvas/LevelFail"));
    // At 2.1 seconds the text has given way to the dialog.
    advance(1.0);
    EXPECT_FALSE(active("Canvas/LevelFailText"));
    EXPECT_TRUE(active("Canvas/LevelFail"));
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail2"});
}

TEST_F(GameplayControllerTest, DelayedFailureEndsWithTheObjectThatStartedIt) {
    play_level(2);
    platform::SceneObject& holder = engine.create_object("Obstacle");
    holder.add_component<Obstacle>().start_sequence(controller().Delayed_LevelFail_dialogue());
    // Stops between the text at one second and the failure at two, so the sequence is cut off
    // halfway.
    advance(1.5);
    // Switching the holder off ends the sequence it started. The controller does not take it over,
    // so the level stays open.
    holder.set_active(false);
    advance(2.0);
    EXPECT_FALSE(active("Canvas/LevelFail"));
    EXPECT_FALSE(controller().level_complete_or_fail_event);
}

// The slot count sizes the listener list: a count beyond the three views is refused when read.
TEST(GameplayControllerFile, ACameraSlotCountBeyondTheViewsIsRefused) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "camera_slots.json";
    platform::Engine engine{platform::EngineConfig{7, file.parent_path()}};
    // The largest int would ask for an enormous list; 4 and -1 lie just outside the accepted 0 to
    // 3.
    for (const char* count : {"2147483647", "4", "-1"}) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded. Truncating removes the previous case's text.
        std::ofstream(file, std::ios::trunc)
            << R"({"objects": [{"name": "Gameplay", "active": false, "components": [)"
            << R"({"type": "Gameplay_Script_Handler", "fields": {"totalCamerasUsed_MainCameras": )"
            << count << "}}]}]}";
        const platform::Status loaded =
            platform::load_scene_file(engine, engine.scenes().current(), file);
        ASSERT_FALSE(loaded.ok()) << count;
        // The message must name the object, component and field, the accepted range and the value
        // found, so that a bad scene file can be corrected from the error alone.
        EXPECT_NE(
            loaded.error().find("Gameplay: Gameplay_Script_Handler.totalCamerasUsed_MainCameras: "
                                "expected 0 to 3, found " +
                                std::string(count)),
            std::string::npos)
            << loaded.error();
    }
}

}  // namespace
}  // namespace levelflow_test
