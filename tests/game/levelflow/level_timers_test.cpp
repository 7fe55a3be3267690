/*
 * Runs level 9 through the shared level-flow fixture and checks what depends on passing time: the
 * countdown with its rewarded video, and the sun's turning and brightness. A test starts the
 * level, may set a field such as TimerVal or limitTill_now directly to skip a long wait, steps
 * time with advance() or frames(), and then reads the scene and the recorded events. Ads are
 * stepped separately through sim->advance(), with a frame run afterwards before the outcome is
 * checked. Many waits stop just short of a threshold and then step just past it, so changing a
 * delay in the game means changing both halves.
 */
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/render/light.h"
#include "tests/game/levelflow/levelflow_test_support.h"

namespace levelflow_test {
namespace {

// Level 9 has no opening cut-scene: its objective shows 2 s after the start.
constexpr int kLevel = 9;

class LevelTimersTest : public LevelFlowTest {
protected:
    bool hurry_animation_on() {
        return find("Canvas/TimerText").get_component<platform::Animation>()->enabled();
    }
    bool watch_video_shown() { return active("Canvas/WatchVideo"); }
    std::string timer_text() { return text_of("Canvas/TimerText"); }
};

// --- Countdown -------------------------------------------------------------------------------

TEST_F(LevelTimersTest, CountsDownFrom95InMinutesAndSeconds) {
    start_level(kLevel);
    // Until the first tick the text is the bare number. A second later 94 is shown as one minute
    // and 34 seconds.
    EXPECT_EQ(timer_text(), "95");
    advance(1.0);
    EXPECT_EQ(timer_text(), "01:34");
    EXPECT_EQ(countdown().TimerVal, 94.0f);
    // 94 less 64 is 30, where the video button and the animation are still off. The next tick, to
    // 29, turns both on, so the limit itself does not count as hurrying.
    advance(64.0);
    EXPECT_EQ(timer_text(), "00:30");
    EXPECT_FALSE(watch_video_shown());
    EXPECT_FALSE(hurry_animation_on());
    advance(1.0);
    EXPECT_EQ(timer_text(), "00:29");
    EXPECT_TRUE(watch_video_shown());
    EXPECT_TRUE(hurry_animation_on());
}

TEST_F(LevelTimersTest, MinutesAndSecondsFormat) {
    struct Case {
        float minutes;
        float seconds;
        std::string text;
    };
    // Each part is padded to two digits on its own: 100 minutes keeps its three digits, and a
    // negative value carries its own minus sign.
    const Case cases[] = {
        {1, 35, "01:35"},    {0, 0, "00:00"},     {12, 5, "12:05"},
        {100, 59, "100:59"}, {-1, -1, "-01:-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeScript::format_mm_ss(c.minutes, c.seconds), c.text);
    }
}

TEST_F(LevelTimersTest, PlainSecondsWithoutMinutes) {
    start_level(kLevel);
    // Switched off after the start, so the next tick must pick the format anew and show 94 instead
    // of 01:34.
    countdown().mm_ss = false;
    advance(1.0);
    EXPECT_EQ(timer_text(), "94");
}

TEST_F(LevelTimersTest, HeldWhileAMidLevelObjectiveIsOpen) {
    start_level(kLevel);
    advance(2.5);
    confirm_objective();
    advance(1.0);
    // Taken once the opening objective is confirmed and the countdown is running. After ten
    // seconds with the new dialog open the value must be the same, and three seconds after
    // confirming exactly 3 lower, so the held seconds are not caught up later.
    const float before = countdown().TimerVal;
    const std::string shown = timer_text();

    controller().display_objective_dailoug_InGame("Next bay!");
    advance(10.0);
    EXPECT_EQ(countdown().TimerVal, before);
    EXPECT_EQ(timer_text(), shown);

    confirm_objective();
    advance(3.0);
    EXPECT_EQ(countdown().TimerVal, before - 3.0f);
}

TEST_F(LevelTimersTest, TimeUpEndsTheLevelOnce) {
    start_level(kLevel);
    countdown().TimerVal = 3.0f;
    // The countdown drops in whole seconds: at 2.9 s it has ticked twice and 1 is left, and the
    // third tick, before 3.1 s, brings it to 0.
    advance(2.9);
    EXPECT_FALSE(active("Canvas/TimesUpFail"));
    advance(0.2);
    EXPECT_EQ(countdown().TimerVal, 0.0f);
    EXPECT_TRUE(countdown().Stop);
    EXPECT_TRUE(active("Canvas/TimesUpFail"));
    EXPECT_FALSE(active("Canvas/LevelFail"));
    advance(2.0);  // TimesUp() every frame at 0

    // The counts are read after two more seconds at zero, so a failure handled again on a later
    // frame would show up as a second sound, vibration, ad request or event.
    EXPECT_EQ(countdown().TimerVal, 0.0f);
    EXPECT_EQ(plays("levelFail"), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(count(kInterstitialAsked), 1u);
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail9"});
}

TEST_F(LevelTimersTest, ARewardAfterTimeUpAddsTimeButTheLevelStaysEnded) {
    start_level(kLevel);
    ads_ready();
    countdown().TimerVal = 1.0f;
    advance(1.1);
    ASSERT_TRUE(active("Canvas/TimesUpFail"));
    const std::string shown = timer_text();
    // The failure's interstitial is up first; the video can only show once it has closed.
    sim->advance(kAdShowSeconds);
    frames(1);

    click("Canvas/WatchVideo");
    sim->advance(kAdShowSeconds);
    frames(1);
    // The reward adds 90 to the 0 that was left. Stop remains set, so the value no longer falls
    // and the text stays as it was when time ran out.
    EXPECT_EQ(countdown().TimerVal, 90.0f);
    EXPECT_TRUE(countdown().Stop);
    advance(3.0);
    EXPECT_EQ(countdown().TimerVal, 90.0f);
    EXPECT_EQ(timer_text(), shown);
    EXPECT_TRUE(controller().level_complete_or_fail_event);
    EXPECT_FALSE(watch_video_shown());
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Fail9"});
}

TEST_F(LevelTimersTest, ARewardAt12SecondsLeftGives102AndTheHurryGoesAway) {
    start_level(kLevel);
    ads_ready();
    // Set below 30 so that the button and the animation come on. 12 plus the 90 of the reward is
    // 102, back above the limit, and both must go off again.
    countdown().TimerVal = 12.0f;
    frames(1);
    ASSERT_TRUE(watch_video_shown());
    ASSERT_TRUE(hurry_animation_on());

    countdown().WatchVideoClicked();
    sim->advance(kAdShowSeconds);
    frames(1);
    EXPECT_EQ(countdown().TimerVal, 102.0f);
    EXPECT_FALSE(watch_video_shown());
    EXPECT_FALSE(hurry_animation_on());
    EXPECT_FALSE(countdown().Stop);
}

TEST_F(LevelTimersTest, NoVideoShowsTheNoticeForOneAndAHalfSeconds) {
    start_level(kLevel);
    // ads_ready() is not called here, so there is no video to play and the notice appears instead.
    countdown().WatchVideoClicked();
    EXPECT_TRUE(active("Canvas/VideoNotAvailable"));
    EXPECT_EQ(count("Video Not Available"), 1u);
    advance(1.4);
    EXPECT_TRUE(active("Canvas/VideoNotAvailable"));
    // 1.6 s in all: past the notice's 1.5 s, and past one tick of the countdown, hence 94.
    advance(0.2);
    EXPECT_FALSE(active("Canvas/VideoNotAvailable"));
    EXPECT_EQ(countdown().TimerVal, 94.0f);  // the countdown goes on
}

TEST_F(LevelTimersTest, AnotherChainCountsTwiceAsFast) {
    start_level(kLevel);
    // Starts a second chain beside the one the level began, without replacing it. Each takes off 1
    // a second, so five seconds cost 10 and 95 becomes 85.
    countdown().startTimer();
    advance(5.0);
    EXPECT_EQ(countdown().TimerVal, 85.0f);
}

TEST_F(LevelTimersTest, EnablingClearsTheRewardedLevelFlagAndTheTimeScale) {
    // Both values are spoiled before the level starts, so the checks pass only if starting it
    // resets them.
    GameConstants::isWatchVideoPlayLevel = true;
    engine.time().set_time_scale(0.5f);
    start_level(kLevel);
    EXPECT_FALSE(GameConstants::isWatchVideoPlayLevel);
    EXPECT_EQ(engine.time().time_scale(), 1.0f);
}

// --- Day light -------------------------------------------------------------------------------

class DayLightTest : public LevelFlowTest {
protected:
    platform::SceneObject& sun() { return find("Sun"); }
    float pitch() { return sun().transform().euler_angles().x; }
    float intensity() { return sun().get_component<platform::Light>()->intensity; }
};

TEST_F(DayLightTest, StartsAfterTheDelayOnceTheObjectiveIsConfirmed) {
    start_level(kLevel);
    advance(2.5);
    confirm_objective();  // the scene sets skyboxrotation
    // Stops just short of the five-second delay, which runs from the confirmation and not from the
    // start of the level; the 0.2 s below steps over it.
    advance(4.9);
    EXPECT_FALSE(day_light().limitTill_now);
    EXPECT_EQ(pitch(), 0.0f);
    advance(0.2);
    EXPECT_TRUE(day_light().limitTill_now);
}

TEST_F(DayLightTest, TurnsHalfADegreeASecondWithDividingFactorTwoAtSixtyFps) {
    start_level(kLevel);
    // Starts the sequence directly, without going through the objective dialog. The 5.1 s wait
    // gets past its delay before the first readings are taken.
    day_light().start_sequence(day_light().levelTiming_System());
    advance(5.1);
    ASSERT_TRUE(day_light().limitTill_now);
    const float pitch_before = pitch();
    const float intensity_before = intensity();

    // Four seconds at half a degree each make 2 degrees, and at 60 frames a second they are the
    // 240 frames used for the brightness.
    advance(4.0);
    EXPECT_NEAR(pitch() - pitch_before, 2.0f, 1e-3f);
    // 0.001 a frame, whatever the frame's length.
    EXPECT_NEAR(intensity() - intensity_before, 240 * 0.001f, 1e-4f);
}

TEST_F(DayLightTest, DimsOnceThePitchHasReadNinety) {
    start_level(kLevel);
    // At half a degree a second a frame turns the sun by about 0.0083 degrees, so 89.99 passes 90
    // on the second frame and ten frames are plenty. The brightness is read after the flag has
    // flipped, so the 60 frames that follow are all dimming.
    sun().transform().set_euler_angles({89.99f, 0.0f, 0.0f});
    day_light().limitTill_now = true;
    frames(10);
    EXPECT_TRUE(day_light().toggle_sunlight);
    const float before = intensity();
    frames(60);
    EXPECT_NEAR(intensity() - before, -60 * 0.001f, 1e-4f);
}

TEST_F(DayLightTest, DuringAPauseTheLightKeepsBrighteningButHardlyTurns) {
    start_level(kLevel);
    day_light().limitTill_now = true;
    controller().pause_game_play();
    const float pitch_before = pitch();
    const float intensity_before = intensity();
    // Frames keep running during the pause. The brightness step is a fixed amount per frame, so
    // 600 frames still add 0.6, while the turn depends on game time and all but stops.
    advance(10.0);
    EXPECT_LT(pitch() - pitch_before, 1e-3f);
    EXPECT_NEAR(intensity() - intensity_before, 600 * 0.001f, 1e-3f);
}

}  // namespace
}  // namespace levelflow_test
