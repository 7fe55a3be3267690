// The adaptive-performance service over the headless simulator: the device options, frame
// timing, the level-of-detail scaler, switching refresh rates and the low-memory warning.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Two tables of inputs check the parser for the refresh-rate option and the checker for simulated
// display settings, matching failures by a fragment of their message. The remaining tests share a
// fixture that installs the services into a fresh engine with a 60 Hz screen. They set the
// simulator's options first, call start(), then drive time by hand with run_frame() and read the
// results back through the service, the screen or the device. Nothing waits on a real clock, so
// the frame lengths passed in decide the outcome.
struct RatesCase {
    const char* name;
    const char* text;
    // Compared when the parse succeeds. The failing rows also hold nullopt, but there it is just a
    // filler.
    std::optional<std::vector<int>> rates;
    // Empty means the text must parse; otherwise it is a fragment that the error has to contain.
    const char* error;
};

class RefreshRatesOption : public ::testing::TestWithParam<RatesCase> {};

TEST_P(RefreshRatesOption, ParsesOrNamesTheFault) {
    const RatesCase& c = GetParam();
    auto parsed = parse_refresh_rates(c.text);
    if (*c.error == '\0') {
        ASSERT_TRUE(parsed) << parsed.error();
        // The parsed value is itself optional: "none" is a successful parse that yields nullopt,
        // which is different from a failed parse.
        EXPECT_EQ(parsed.value(), c.rates);
    } else {
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
}

// One bad item rejects the whole list, so "60,1001" fails although 60 is fine. 0 and 1001 sit just
// outside the accepted range of 1 to 1000, and a blank after a comma is not skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, RefreshRatesOption,
    ::testing::Values(RatesCase{"three", "60,90,120", std::vector<int>{60, 90, 120}, ""},
                      RatesCase{"one", "144", std::vector<int>{144}, ""},
                      RatesCase{"none", "none", std::nullopt, ""},
                      RatesCase{"empty", "", std::nullopt, "found nothing"},
                      RatesCase{"empty_item", "60,,90", std::nullopt, "found \"60,,90\""},
                      RatesCase{"trailing_comma", "60,", std::nullopt,
                                "--refresh-rates: expected whole rates"},
                      RatesCase{"zero", "0,60", std::nullopt, "1 to 1000 Hz"},
                      RatesCase{"too_high", "60,1001", std::nullopt, "1 to 1000 Hz"},
                      RatesCase{"fraction", "59.94", std::nullopt, "expected whole rates"},
                      RatesCase{"blank", "60, 90", std::nullopt, "expected whole rates"}),
    test_support::CaseName{});

struct DisplayCase {
    const char* name;
    // The rows fill this by position: the list of rates, whether a rate change is refused, then
    // the time of the low-memory warning.
    SimulatedDisplaySettings settings;
    const char* error;
};

class DisplaySettingsCheck : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplaySettingsCheck, NamesTheOption) {
    const Status checked = check_simulated_display_settings(GetParam().settings);
    if (*GetParam().error == '\0') {
        EXPECT_TRUE(test_support::succeeded(checked));
    } else {
        const std::string problem = test_support::error_of(checked);
        EXPECT_NE(problem.find(GetParam().error), std::string::npos) << problem;
    }
}

// An absent list and an empty list are different things. No list is valid by itself but cannot be
// combined with refusing rates, while a list that is present must hold a rate. A warning time is
// rejected both below zero and when it is very large.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplaySettingsCheck,
    ::testing::Values(
        DisplayCase{"defaults", {}, ""},
        DisplayCase{"refusing_rates", {std::vector<int>{60}, true, 3.0}, ""},
        DisplayCase{"refusing_without_rates", {std::nullopt, true, {}}, "--refuse-refresh-rate"},
        DisplayCase{"no_rates_in_list", {std::vector<int>{}, false, {}}, "at least one rate"},
        DisplayCase{"negative_warning", {std::nullopt, false, -1.0}, "--low-memory-at"},
        DisplayCase{"endless_warning", {std::nullopt, false, 1.0e9}, "--low-memory-at"}),
    test_support::CaseName{});

class AdaptivePerformanceTest : public ::testing::Test {
protected:
    // Call this once, before using service(). The screen starts at 60 Hz, and the refresh-rate
    // tests depend on that: 60 is the current rate when the list contains it.
    void start(AdaptivePerformanceSettings settings) {
        ServiceSettings services;
        services.screen.refresh_rate = 60;
        services.adaptive_performance = std::move(settings);
        install_services(engine, services);
    }
    AdaptivePerformance& service() { return AdaptivePerformance::of(engine); }

    // GoogleTest builds a new fixture object for each test, so installed services and elapsed time
    // do not carry over.
    Engine engine;
};

TEST_F(AdaptivePerformanceTest, AveragesTheLastFramesTimes) {
    start({});
    ASSERT_NE(service().performance_status(), nullptr);
    for (int i = 0; i < 10; ++i) {
        engine.run_frame(0.1f);
    }
    // Held by reference across the later frames, so the expectations below read updated values
    // without fetching the status again.
    const FrameTiming& timing = service().performance_status()->frame_timing;
    EXPECT_FLOAT_EQ(timing.average_frame_time, 0.1f);
    // Exactly one window of short frames is needed to push out the 0.1 s ones; a single old frame
    // left behind would raise the average above 0.02.
    for (std::size_t i = 0; i < AdaptivePerformance::kFrameTimingWindow; ++i) {
        engine.run_frame(0.02f);
    }
    EXPECT_FLOAT_EQ(timing.average_frame_time, 0.02f) << "older frames leave the window";
    EXPECT_FLOAT_EQ(timing.current_frame_time, 0.02f);
}

TEST_F(AdaptivePerformanceTest, LodScalerFollowsTheTargetFrameTime) {
    AdaptivePerformanceSettings settings;
    settings.adaptive_lod = {.enabled = true, .min_scale = 0.5f, .max_scale = 1.0f, .step = 0.1f};
    start(settings);
    // A target of 30 gives a budget of about 0.033 s a frame. The 0.1 s frames below miss it and
    // the 1/60 s frames beat it.
    Screen::of(engine).set_target_frame_rate(30);
    // Going from 1.0 to 0.5 in steps of 0.1 takes five steps, so twenty frames also show that the
    // scale stops at min_scale.
    for (int i = 0; i < 20; ++i) {
        engine.run_frame(1.0f / 10.0f);
    }
    EXPECT_FLOAT_EQ(service().lod_scale(), 0.5f) << "slow frames bring it down to the floor";
    for (int i = 0; i < 60; ++i) {
        engine.run_frame(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(service().lod_scale(), 1.0f);
    // The frames that follow are as slow as those that brought the scale to 0.5, so staying at 1.0
    // shows that the switch is what matters.
    service().settings()->scaler_settings.adaptive_lod.enabled = false;
    for (int i = 0; i < 40; ++i) {
        engine.run_frame(1.0f / 10.0f);
    }
    EXPECT_FLOAT_EQ(service().lod_scale(), 1.0f) << "off: full detail";
}

TEST_F(AdaptivePerformanceTest, InactiveOrWithoutSettingsGivesNothing) {
    AdaptivePerformanceSettings settings;
    settings.has_settings = false;
    settings.simulator.refresh_rates = std::vector<int>{60, 120};
    start(settings);
    EXPECT_EQ(service().settings(), nullptr);
    EXPECT_NE(service().variable_refresh_rate(), nullptr);
    // Both getters return null once the service is inactive, so callers must check the pointer
    // each time they ask for it.
    service().set_active(false);
    EXPECT_EQ(service().performance_status(), nullptr);
    EXPECT_EQ(service().variable_refresh_rate(), nullptr);
}

TEST_F(AdaptivePerformanceTest, RateChangesRaiseTheEventAndMoveTheScreen) {
    AdaptivePerformanceSettings settings;
    settings.simulator.refresh_rates = std::vector<int>{60, 90, 120};
    start(settings);
    VariableRefreshRate* vrr = service().variable_refresh_rate();
    ASSERT_NE(vrr, nullptr);
    EXPECT_EQ(vrr->current_refresh_rate(), 60);
    int changes = 0;
    vrr->add_refresh_rate_changed_listener([&] { ++changes; });
    EXPECT_TRUE(vrr->set_refresh_rate_by_index(2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Screen::of(engine).refresh_rate(), 120);
    // Asking for the current rate succeeds but does not call the listener.
    EXPECT_TRUE(vrr->set_refresh_rate_by_index(2));
    EXPECT_EQ(changes, 1) << "the same rate is no change";
    // Three rates make 0 to 2 the valid indices. A bad index returns false and leaves the rate at
    // 120.
    EXPECT_FALSE(vrr->set_refresh_rate_by_index(3));
    EXPECT_FALSE(vrr->set_refresh_rate_by_index(-1));
    EXPECT_EQ(vrr->current_refresh_rate(), 120);
}

TEST_F(AdaptivePerformanceTest, ARefusingDisplayKeepsItsRate) {
    AdaptivePerformanceSettings settings;
    settings.simulator.refresh_rates = std::vector<int>{90, 120};
    settings.simulator.refuse_refresh_rate = true;
    start(settings);
    VariableRefreshRate* vrr = service().variable_refresh_rate();
    ASSERT_NE(vrr, nullptr);
    EXPECT_EQ(vrr->current_refresh_rate(), 90) << "60 is not in the list: its first rate";
    EXPECT_EQ(Screen::of(engine).refresh_rate(), 90);
    // Index 1 is in range, so the false result comes from the refusing display and not from the
    // index check.
    EXPECT_FALSE(vrr->set_refresh_rate_by_index(1));
    EXPECT_EQ(vrr->current_refresh_rate(), 90);
}

TEST_F(AdaptivePerformanceTest, LowMemoryWarningComesOnceAtItsTime) {
    AdaptivePerformanceSettings settings;
    settings.simulator.low_memory_at = 1.0;
    start(settings);
    std::vector<double> warned_at;
    Device::of(engine).add_low_memory_listener(
        [&] { warned_at.push_back(engine.time().real_time()); });
    // Twelve frames of 0.25 s run to 3.0 s. The fourth lands on exactly 1.0, since 0.25 has an
    // exact binary form, and the other eight would expose a repeated warning.
    for (int i = 0; i < 12; ++i) {
        engine.run_frame(0.25f);
    }
    EXPECT_EQ(warned_at, std::vector<double>{1.0});
}

}  // namespace
}  // namespace platform
