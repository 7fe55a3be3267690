// The refresh-rate screen on a simulated display with and without a variable refresh rate.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/quality/VariableRefreshRateControl.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/services/adaptive_performance.h"
#include "platform/services/device.h"
#include "platform/services/screen.h"
#include "platform/services/simulated_performance_device.h"

namespace {

// The exact log text. One test requires it and another requires its absence, so a changed wording
// would leave the second one passing without checking anything.
constexpr const char* kNotSupported =
    "[AP VRR] Variable Refresh Rate is not supported on this device.";

// Builds the refresh-rate screen by hand, with its widgets wired through the control's fields.
// control and panel stay null until start() has run, so the helpers that go through them are for
// use after it. log is declared after engine because it is built from the engine's log, and so it
// is also destroyed first.
class RefreshRateTest : public ::testing::Test {
protected:
    // rates without a value stands for a display with no variable refresh rate, and refuse makes
    // the simulated display turn down a change. The screen runs at 90 Hz in all tests, which
    // decides the dropdown entry they expect.
    void start(std::optional<std::vector<int>> rates, bool refuse = false) {
        platform::RuntimeSettings settings;
        settings.services.screen.refresh_rate = 90;
        settings.services.adaptive_performance.simulator.refresh_rates = std::move(rates);
        settings.services.adaptive_performance.simulator.refuse_refresh_rate = refuse;
        platform::install_runtime(engine, std::move(settings));
        platform::SceneObject& screen_object = engine.create_object("Screen");
        auto& slider = engine.create_object("Slider").add_component<platform::Slider>();
        slider.set_min_value(10.0f);
        slider.set_max_value(120.0f);
        panel = &engine.create_object("NotSupported");
        // Hidden at first, so that a visible panel can be put down to the control.
        panel->set_active(false);
        control = &screen_object.add_component<VariableRefreshRateControl>();
        // The widgets are assigned after the component is added but before the first frame, so the
        // control finds them in place when it starts to run.
        control->supportedRefreshRates =
            &engine.create_object("Dropdown").add_component<platform::Dropdown>();
        control->currentRefreshRate =
            &engine.create_object("Current").add_component<platform::Text>();
        control->targetRefreshRate = &slider;
        control->targetRefreshRateLabel =
            &engine.create_object("Target").add_component<platform::Text>();
        control->notSupportedPanel = panel;
    }
    // Half a second is exact in binary, so the clock builds up without rounding over the long quit
    // test.
    void frame() { engine.run_frame(0.5f); }
    platform::Screen& screen() { return platform::Screen::of(engine); }
    platform::SimulatedPerformanceDevice& display() {
        // The cast to a reference throws std::bad_cast if the backend is not the simulator, so a
        // wrong set-up fails here and not in a later check.
        return dynamic_cast<platform::SimulatedPerformanceDevice&>(
            platform::AdaptivePerformance::of(engine).backend());
    }
    platform::Dropdown& dropdown() { return *control->supportedRefreshRates; }
    std::string current_label() { return control->currentRefreshRate->text(); }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
    VariableRefreshRateControl* control = nullptr;
    platform::SceneObject* panel = nullptr;
};

TEST_F(RefreshRateTest, ListsTheRatesAndSelectsTheOneInUse) {
    start(std::vector<int>{60, 90, 120});
    frame();
    EXPECT_EQ(dropdown().options(), (std::vector<std::string>{"60", "90", "120"}));
    // 90 Hz is the rate in use and stands at index 1 of 60, 90, 120.
    EXPECT_EQ(dropdown().value(), 1);
    EXPECT_EQ(current_label(), "Current refresh rate: 90 Hz");
    EXPECT_EQ(control->targetRefreshRateLabel->text(), "Target Refresh Rate: 60 Hz");
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(log.contains(kNotSupported));
}

TEST_F(RefreshRateTest, PickingARateSwitchesTheDisplay) {
    start(std::vector<int>{60, 90, 120});
    frame();
    dropdown().set_value(2);
    // Read before the next frame: picking an entry acts at once, while the label follows on the
    // frame after.
    EXPECT_EQ(screen().refresh_rate(), 120);
    frame();
    EXPECT_EQ(current_label(), "Current refresh rate: 120 Hz");
    EXPECT_EQ(dropdown().value(), 2);
}

TEST_F(RefreshRateTest, ARefusedChangePutsTheDropdownBack) {
    start(std::vector<int>{60, 90, 120}, true);
    frame();
    dropdown().set_value(0);
    // The entry goes back within set_value() itself, with no frame in between.
    EXPECT_EQ(dropdown().value(), 1) << "back on 90 Hz, the rate in use";
    EXPECT_EQ(screen().refresh_rate(), 90);
}

// 90 stands at indexes 0 and 2, and 2 is chosen: the search for the rate in use does not stop at
// its first match.
TEST_F(RefreshRateTest, TheLastEntryEqualToTheCurrentRateIsSelected) {
    start(std::vector<int>{90, 60, 90, 120});
    frame();
    EXPECT_EQ(dropdown().value(), 2);
}

TEST_F(RefreshRateTest, SliderSetsTheTargetTruncated) {
    start(std::vector<int>{60, 90, 120});
    frame();
    // 59.9 tells truncation from rounding. Rounded, it would give 60, which is also the target
    // before the slider moves.
    control->targetRefreshRate->set_value(59.9f);
    EXPECT_EQ(screen().target_frame_rate(), 59);
    frame();
    EXPECT_EQ(control->targetRefreshRateLabel->text(), "Target Refresh Rate: 59 Hz");
}

TEST_F(RefreshRateTest, WithoutVariableRefreshRate) {
    start(std::nullopt);
    frame();
    EXPECT_TRUE(log.contains(kNotSupported));
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(dropdown().options().empty());
    EXPECT_EQ(current_label(), "Current refresh rate: - Hz");
    // 30 lies within the slider's range and differs from the target of 60, so a connected handler
    // would show in both checks below.
    control->targetRefreshRate->set_value(30.0f);
    frame();
    EXPECT_EQ(screen().target_frame_rate(), 60) << "the slider has no handler";
    EXPECT_EQ(control->targetRefreshRateLabel->text(), "Target Refresh Rate: 60 Hz");
    // The change flag stays up while there is no rate list. The next test sees it cleared once a
    // list has been rebuilt.
    EXPECT_TRUE(control->didVRRSupportChange);
}

TEST_F(RefreshRateTest, ALostAndRegainedRateListIsRebuiltOnce) {
    start(std::vector<int>{60, 90});
    frame();
    display().set_refresh_rates(std::nullopt);
    frame();
    EXPECT_TRUE(dropdown().options().empty());
    EXPECT_TRUE(panel->active_self());
    // The new list ends in 144, a rate the first one lacked, so the options must come from the
    // display and not from a copy kept from before.
    display().set_refresh_rates(std::vector<int>{60, 90, 144});
    frame();
    EXPECT_EQ(dropdown().options(), (std::vector<std::string>{"60", "90", "144"}));
    EXPECT_FALSE(control->didVRRSupportChange);
    EXPECT_FALSE(panel->active_self());
}

TEST_F(RefreshRateTest, QuitsAfterEightyScaledSecondsAndNeverWhilePaused) {
    start(std::vector<int>{60});
    platform::Device& device = platform::Device::of(engine);
    frame();
    engine.time().set_time_scale(0.0f);
    // 400 frames of 0.5 s are 200 s of unscaled time, well past the 80 s limit, so a timer that
    // ignored the time scale would have quit here.
    for (int i = 0; i < 400; ++i) {
        frame();
    }
    EXPECT_FALSE(device.quit_requested());
    engine.time().set_time_scale(1.0f);
    // The small tolerance stops the loop at 80.0 s even if the sum is a hair short. Its last frame
    // brings the clock to 80 with no quit yet; the frame after the loop takes it to 80.5 and must
    // ask to quit.
    while (engine.time().time() < 80.0 - 1e-6) {
        frame();
        ASSERT_FALSE(device.quit_requested()) << "at " << engine.time().time() << " s";
    }
    frame();
    EXPECT_TRUE(device.quit_requested());
}

}  // namespace
