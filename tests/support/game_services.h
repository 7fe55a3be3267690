#pragma once

// The services a game test engine stands on besides the runtime: ads from the simulator,
// analytics written to a scratch folder and a build list read from a file.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "tests/support/status.h"

namespace test_support {

// kManual: no ad loads or closes until the test moves the simulator's clock.
inline platform::AdSimulator& install_simulated_ads(
    platform::Engine& engine, platform::AdClock clock = platform::AdClock::kManual) {
    platform::AdSimulatorSettings ads;
    ads.clock = clock;
    return platform::install_ad_simulator(engine, ads);
}

// A simulator on a manual clock whose loads take `latency_seconds` and whose shown ads close
// themselves after `show_seconds` of it.
inline platform::AdSimulatorSettings manual_ad_settings(double latency_seconds,
                                                        double show_seconds) {
    platform::AdSimulatorSettings settings;
    settings.clock = platform::AdClock::kManual;
    settings.latency_seconds = latency_seconds;
    settings.show_seconds = show_seconds;
    return settings;
}

// Analytics events go to the events file in `folder`.
inline void install_scratch_analytics(platform::Engine& engine,
                                      const std::filesystem::path& folder) {
    platform::AnalyticsSinkSettings analytics;
    analytics.events_file = folder / platform::kEventsFileName;
    platform::install_analytics_sink(engine, std::move(analytics));
}

// A build list that cannot be read fails the test with the reader's message.
inline void read_build_list(platform::Engine& engine, const std::filesystem::path& file) {
    EXPECT_TRUE(succeeded(engine.scenes().read_build_list(file)));
}

}  // namespace test_support
