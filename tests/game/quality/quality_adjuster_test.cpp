// The quality adjuster's frame-rate watch and resolution steps, and the low-memory handler.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/levelflow/StoredKeys.h"
#include "game/quality/LowMemory.h"
#include "game/quality/QualitySettingsAdjusterScript.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"
#include "tests/support/case_name.h"

namespace {

using Size = std::pair<int, int>;

// Shared ground for the quality tests. The engine starts bare, so a test calls start() before it
// touches the screen or adds a component. sizes and changed_at grow in step: entry i of one is the
// frame at which entry i of the other was first seen.
class QualityTest : public ::testing::Test {
protected:
    void start(int width, int height) {
        platform::RuntimeSettings settings;
        settings.services.screen.width = width;
        settings.services.screen.height = height;
        platform::install_runtime(engine, std::move(settings));
    }
    platform::Screen& screen() { return platform::Screen::of(engine); }
    Size size() { return {screen().width(), screen().height()}; }
    QualitySettingsAdjusterScript& adjuster() {
        return engine.create_object("Quality").add_component<QualitySettingsAdjusterScript>();
    }
    // Frames at `fps`, noting every size the screen takes.
    void run(int frames, float fps) {
        for (int i = 0; i < frames; ++i) {
            engine.run_frame(1.0f / fps);
            // An empty list also records, so the first frame of a run adds an entry even if the
            // size did not change. A test that wants frame 0 as its baseline pushes that pair
            // itself beforehand.
            if (sizes.empty() || sizes.back() != size()) {
                sizes.push_back(size());
                changed_at.push_back(engine.time().frame_count());
            }
        }
    }

    platform::Engine engine;
    std::vector<Size> sizes;
    std::vector<std::uint64_t> changed_at;
};

// Each step takes 5 % of the start-up size, not of the size in use: 2400 loses 120 and 1080 loses
// 54 every time, down to 80 % at 1920 x 864. The 201 frames last about 50 s, long after the fourth
// step at 20 s, so the list also shows that no fifth step follows while the rate stays low.
TEST_F(QualityTest, SteadyFourFpsStepsFourTimesFiveSecondsApart) {
    start(2400, 1080);
    auto& q = adjuster();
    sizes.push_back(size());
    changed_at.push_back(0);
    // This frame is run by hand so that the first reading can be checked. Its 0.25 s already
    // counts as low time, which is why the first change falls on frame 20 and not 21.
    engine.run_frame(0.25f);
    EXPECT_FLOAT_EQ(q.currentFrameRate, 4.0f) << "the first interval starts with 0 s left";
    EXPECT_FLOAT_EQ(engine.time().physics_step(), 0.0334f);
    EXPECT_TRUE(screen().full_screen());
    run(200, 4.0f);
    // 20 frames of 0.25 s are 5 s of low rate.
    EXPECT_EQ(sizes, (std::vector<Size>{
                         {2400, 1080}, {2280, 1026}, {2160, 972}, {2040, 918}, {1920, 864}}));
    EXPECT_EQ(changed_at, (std::vector<std::uint64_t>{0, 20, 40, 60, 80}));
    EXPECT_EQ(q.counter, 4);
    EXPECT_FALSE(screen().full_screen()) << "steps ask for a window";
}

// steps tells whether the screen size is expected to change within the 12 s that the test runs.
struct RateCase {
    const char* name;
    float fps;
    bool steps;
};

class QualityRate : public QualityTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(QualityRate, StepsOnlyBelowFiveFps) {
    start(1920, 1080);
    adjuster();
    // Twelve seconds at the given rate, so 48, 60 or 360 frames. That is more than the 5 s of low
    // rate that a step needs. The row at exactly 5 fps pins the limit itself as not low.
    run(static_cast<int>(GetParam().fps * 12.0f), GetParam().fps);
    EXPECT_EQ(size() != Size(1920, 1080), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Table, QualityRate,
                         ::testing::Values(RateCase{"four_fps", 4.0f, true},
                                           RateCase{"exactly_five_fps", 5.0f, false},
                                           RateCase{"thirty_fps", 30.0f, false}),
                         test_support::CaseName{});

// Fast frames stop the low time from growing but do not reset it, so two slow stretches, each
// shorter than 5 s, can add up to a step.
TEST_F(QualityTest, LowTimeAddsUpAcrossSlowStretches) {
    start(2400, 1080);
    auto& q = adjuster();
    run(12, 4.0f);  // 3 s slow
    run(60, 60.0f);
    EXPECT_GT(q.currentFrameRate, 5.0f);
    // The slow reading stands until its interval ends, 0.25 s into the fast frames.
    EXPECT_FLOAT_EQ(q.timer, 3.25f);
    // Twelve frames are needed although 1.75 s, or seven frames, are missing. The first slow frame
    // closes an interval made up mostly of fast frames, and the next slow reading arrives with the
    // fifth. Frames 5 to 11 then add 7 x 0.25 s, and 3.25 + 1.75 reaches 5.
    run(12, 4.0f);
    EXPECT_EQ(size(), Size(2280, 1026));
}

// A paused game has no scaled time, so the low-rate clock must not take 50 s of slow paused frames
// for a slow device.
TEST_F(QualityTest, TimeScaleZeroNeverCountsAsLow) {
    start(2400, 1080);
    auto& q = adjuster();
    engine.run_frame(1.0f / 60.0f);  // a first reading of 60 fps
    engine.time().set_time_scale(0.0f);
    run(200, 4.0f);
    EXPECT_FLOAT_EQ(q.timeleft, 1.0f) << "the interval does not advance";
    EXPECT_FLOAT_EQ(q.currentFrameRate, 60.0f);
    engine.time().set_time_scale(1.0f);
    run(4, 4.0f);  // closes the interval that held the paused frames
    // The 200 paused frames fall into the interval that closes here and spoil its reading. A
    // comparison with NaN is false, so the reading does not pass as a rate below 5 and the timer
    // stays at 0 through the next three frames. The fourth closes a normal interval, reads 4 fps
    // and counts its own 0.25 s.
    EXPECT_TRUE(std::isnan(q.currentFrameRate));
    run(3, 4.0f);
    EXPECT_EQ(q.timer, 0.0f) << "that reading never counted as low";
    run(1, 4.0f);
    EXPECT_FLOAT_EQ(q.currentFrameRate, 4.0f);
    EXPECT_FLOAT_EQ(q.timer, 0.25f);
}

TEST_F(QualityTest, QualityChangeWithoutKeysOnlyAllowsFourMoreSteps) {
    start(2400, 1080);
    auto& q = adjuster();
    // 25 s of low rate, enough for all four steps at 5, 10, 15 and 20 s.
    run(100, 4.0f);
    ASSERT_EQ(q.counter, 4);
    q.QualityChange();
    EXPECT_EQ(size(), Size(1920, 864));
    EXPECT_EQ(q.counter, 0);
    EXPECT_EQ(q.timer, 0.0f);
    // Another 5 s of low rate. The screen goes up from 1920 to 2280, since the first step is
    // worked out as 95 % of the start-up width and not from the size in use.
    run(20, 4.0f);
    EXPECT_EQ(size(), Size(2280, 1026)) << "the steps start again from the start-up size";
}

// The stored sizes differ from the 2400 x 1080 screen and from each other, so each expected size
// can have come from one source alone.
TEST_F(QualityTest, QualityChangeWithKeysRestoresTheOriginalAndForgetsTheOptimal) {
    start(2400, 1080);
    platform::KeyValueStore& store = engine.store();
    store.set_int(keys::GotOriginals, 1);
    store.set_int(keys::OriginalResolutionWidth, 2000);
    store.set_int(keys::OriginalResolutionHeight, 900);
    store.set_int(keys::ScreenResolutionWidth, 1600);
    store.set_int(keys::ScreenResolutionHeight, 720);
    store.set_int(keys::ScreenResolutionCounter, 2);
    auto& q = adjuster();
    q.UseOptimalResolution();
    EXPECT_EQ(size(), Size(1600, 720));
    q.UseOriginalResolution();
    EXPECT_EQ(size(), Size(2000, 900));
    // Moves the screen off the original size. Without this the check after QualityChange() would
    // pass even if the call left the screen alone.
    screen().set_resolution(100, 100, false);
    q.counter = 3;
    q.QualityChange();
    EXPECT_EQ(size(), Size(2000, 900));
    EXPECT_FALSE(store.has_key(keys::ScreenResolutionWidth));
    EXPECT_FALSE(store.has_key(keys::ScreenResolutionCounter));
    EXPECT_TRUE(store.has_key(keys::ScreenResolutionHeight));
    EXPECT_EQ(q.counter, 0);
}

TEST_F(QualityTest, StoredResolutionOperationsDoNothingWithoutTheirKeys) {
    start(2400, 1080);
    auto& q = adjuster();
    q.UseOptimalResolution();
    q.UseOriginalResolution();
    EXPECT_EQ(size(), Size(2400, 1080));
    // 0.3 is neither the old interval nor the expected one, so the reset has to show: the new
    // interval is 1 / updateRate, here 1 / 4 = 0.25 s.
    q.timeleft = 0.3f;
    q.updateRate = 4.0f;
    q.ResetTimeLeft();
    EXPECT_FLOAT_EQ(q.timeleft, 0.25f);
}

// A warning scales the size in use by 0.8 and drops the fraction: 1920 x 1080 gives 1536 x 864,
// then 1228.8 x 691.2 becomes 1228 x 691. Repeated warnings therefore compound.
TEST_F(QualityTest, LowMemoryShrinksTheSizeInUseOnEveryWarning) {
    start(1920, 1080);
    engine.create_object("LowMemory").add_component<LowMemory>();
    engine.run_frame(1.0f / 60.0f);
    platform::Device& device = platform::Device::of(engine);
    device.notify_low_memory();
    EXPECT_EQ(size(), Size(1536, 864));
    device.notify_low_memory();
    EXPECT_EQ(size(), Size(1228, 691));
    EXPECT_FALSE(screen().full_screen());
}

// Handlers do not know of one another, so one warning with two of them ends at the size that two
// warnings give with one.
TEST_F(QualityTest, TwoLowMemoryHandlersBothShrinkOnOneWarning) {
    start(1920, 1080);
    engine.create_object("LowMemory").add_component<LowMemory>();
    engine.create_object("LowMemory").add_component<LowMemory>();
    engine.run_frame(1.0f / 60.0f);
    platform::Device::of(engine).notify_low_memory();
    EXPECT_EQ(size(), Size(1228, 691));
}

TEST_F(QualityTest, LowMemoryHandlerMovesToThePersistentScene) {
    start(1920, 1080);
    platform::SceneObject& handler = engine.create_object("LowMemory");
    handler.add_component<LowMemory>();
    engine.run_frame(1.0f / 60.0f);
    // Compares addresses, so the handler must be in the persistent scene itself.
    EXPECT_EQ(&handler.scene(), &engine.scenes().persistent());
}

}  // namespace
