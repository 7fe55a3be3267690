// The screen: resolution, quality level, frame rate and sleep timeout, with what is refused.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

class ScreenSettingsTest : public ::testing::Test {
protected:
    ScreenSettingsTest() : log(engine.log()) {
        ServiceSettings settings;
        // The values are width, height, full screen and refresh rate, in that order. Full screen
        // starts as true so that the resolution tests, which pass false, can tell a call that was
        // applied from one that was refused.
        settings.screen = ScreenSettings{2400, 1080, true, 90};
        install_services(engine, settings);
    }
    Screen& screen() { return Screen::of(engine); }

    Engine engine;
    LogRecorder log;
};

TEST_F(ScreenSettingsTest, StartsFromTheSettings) {
    EXPECT_EQ(screen().width(), 2400);
    EXPECT_EQ(screen().height(), 1080);
    EXPECT_TRUE(screen().full_screen());
    EXPECT_EQ(screen().refresh_rate(), 90);
}

struct ResolutionCase {
    const char* name;
    int width;
    int height;
    bool taken;
};

class Resolution : public ScreenSettingsTest,
                   public ::testing::WithParamInterface<ResolutionCase> {};

// A refused size changes nothing: width, height and full screen all keep the fixture's values, and
// one line is logged. An accepted size changes all three and logs nothing.
TEST_P(Resolution, IsTakenOnlyWithinLimits) {
    const ResolutionCase& c = GetParam();
    EXPECT_EQ(screen().set_resolution(c.width, c.height, false), c.taken);
    EXPECT_EQ(screen().width(), c.taken ? c.width : 2400);
    EXPECT_EQ(screen().height(), c.taken ? c.height : 1080);
    EXPECT_EQ(screen().full_screen(), !c.taken);
    EXPECT_EQ(log.lines().size(), c.taken ? 0u : 1u);
}

// Both ends of the range are accepted: 1 is the smallest size and kMaxResolution the greatest
// width, while 0 and kMaxResolution + 1 are refused. One bad dimension is enough to refuse the
// whole call, as with 1920 by -5.
INSTANTIATE_TEST_SUITE_P(
    Table, Resolution,
    ::testing::Values(ResolutionCase{"phone", 2280, 1026, true},
                      ResolutionCase{"one_pixel", 1, 1, true},
                      ResolutionCase{"widest", Screen::kMaxResolution, 1, true},
                      ResolutionCase{"zero_width", 0, 1080, false},
                      ResolutionCase{"negative_height", 1920, -5, false},
                      ResolutionCase{"too_wide", Screen::kMaxResolution + 1, 1080, false}),
    test_support::CaseName{});

struct QualityCase {
    const char* name;
    int asked;
    int level;
    bool logged;
};

class Quality : public ScreenSettingsTest, public ::testing::WithParamInterface<QualityCase> {};

// Unlike a bad resolution, a level out of range is not refused but moved to the nearest valid one,
// with a log line: 3 becomes 2 and -1 becomes 0.
TEST_P(Quality, IsClampedToTheThreeLevels) {
    const QualityCase& c = GetParam();
    screen().set_quality_level(c.asked);
    EXPECT_EQ(screen().quality_level(), c.level);
    EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, Quality,
                         ::testing::Values(QualityCase{"low", 0, 0, false},
                                           QualityCase{"medium", 1, 1, false},
                                           QualityCase{"high", 2, 2, false},
                                           QualityCase{"above_high", 3, 2, true},
                                           QualityCase{"below_low", -1, 0, true}),
                         test_support::CaseName{});

TEST_F(ScreenSettingsTest, FrameRateAndSleepTimeout) {
    EXPECT_EQ(screen().target_frame_rate(), Screen::kDefaultFrameRate);
    screen().set_target_frame_rate(59);
    EXPECT_EQ(screen().target_frame_rate(), 59);
    // A rate of 0 doesn't keep the 59 set before but brings back the default.
    screen().set_target_frame_rate(0);
    EXPECT_EQ(screen().target_frame_rate(), Screen::kDefaultFrameRate);

    screen().set_sleep_timeout(Screen::kNeverSleep);
    EXPECT_EQ(screen().sleep_timeout(), Screen::kNeverSleep);
    // The timeout still reads kNeverSleep after -7, the value set just before.
    screen().set_sleep_timeout(-7);
    EXPECT_EQ(screen().sleep_timeout(), Screen::kNeverSleep);
    // Four values were set, of which 0 and -7 are out of range, and two lines were logged.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace platform
