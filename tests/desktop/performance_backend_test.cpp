// The desktop's adaptive-performance backend over a display of given modes and a clock.

#include "platform/desktop/desktop_performance_backend.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace platform {
namespace {

// Checks DesktopPerformanceBackend against a display and a clock that the tests control.
// FakeDisplay hands the backend three closures, for the offered rates, the current rate and a
// switch, and notes in `asked` each switch that reaches it, refused ones included. The closures
// hold the FakeDisplay's address, so it has to stay in place and outlive the backend.
struct FakeDisplay {
    explicit FakeDisplay(std::vector<int> offered) : rates(std::move(offered)) {}

    std::vector<int> rates;
    int current = 60;
    bool refuse = false;
    std::vector<int> asked;

    DisplayModes modes() {
        return {[this] { return rates; }, [this] { return current; },
                [this](int hz) {
                    asked.push_back(hz);
                    if (refuse) {
                        return false;
                    }
                    current = hz;
                    return true;
                }};
    }
};

TEST(DesktopPerformanceBackend, OffersTheDisplaysRatesAndSwitchesByIndexOrRefuses) {
    FakeDisplay display({60, 90, 144});
    double now = 0.0;
    DesktopPerformanceBackend backend(display.modes(), [&now] { return now; });
    ASSERT_TRUE(backend.variable_refresh_rate_available());
    EXPECT_EQ(backend.supported_refresh_rates(), (std::vector<int>{60, 90, 144}));
    EXPECT_EQ(backend.current_refresh_rate(), 60);

    EXPECT_TRUE(backend.set_refresh_rate(2));
    EXPECT_EQ(backend.current_refresh_rate(), 144);
    // Index 3 is one past the three rates and must be turned down before the display is asked:
    // `asked` ends as 144, 90, with nothing between them.
    EXPECT_FALSE(backend.set_refresh_rate(3)) << "outside the list";
    display.refuse = true;
    EXPECT_FALSE(backend.set_refresh_rate(1));
    EXPECT_EQ(backend.current_refresh_rate(), 144) << "a refused switch changes nothing";
    EXPECT_EQ(display.asked, (std::vector<int>{144, 90}));
}

TEST(DesktopPerformanceBackend, ADisplayOfOneRateHasNoVariableRefreshRate) {
    // A single rate leaves nothing to switch between, so the list is empty for {60} too and index
    // 0 never reaches the display.
    for (const std::vector<int>& rates : {std::vector<int>{}, std::vector<int>{60}}) {
        FakeDisplay display(rates);
        DesktopPerformanceBackend backend(display.modes(), [] { return 0.0; });
        EXPECT_FALSE(backend.variable_refresh_rate_available());
        EXPECT_TRUE(backend.supported_refresh_rates().empty());
        EXPECT_FALSE(backend.set_refresh_rate(0));
        EXPECT_TRUE(display.asked.empty());
    }
}

TEST(DesktopPerformanceBackend, FrameTimeIsTheClocksStepBetweenTwoFrames) {
    FakeDisplay display({60});
    double now = 10.0;
    DesktopPerformanceBackend backend(display.modes(), [&now] { return now; });
    Engine engine;
    // The first frame is measured from the clock at construction, 10.02 - 10.0 = 0.02, and the
    // next from the call before it; a clock that stands still gives exactly 0.
    now = 10.02;
    EXPECT_NEAR(backend.frame_seconds(engine), 0.02f, 1e-6f);
    now = 10.07;
    EXPECT_NEAR(backend.frame_seconds(engine), 0.05f, 1e-6f);
    EXPECT_EQ(backend.frame_seconds(engine), 0.0f);
}

}  // namespace
}  // namespace platform
