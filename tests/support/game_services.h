#pragma once

// The services a game test engine stands on besides the runtime: ads from the simulator,
// analytics written to a scratch folder and a build list read from a file, and the few
// object-finding and frame-stepping helpers the scene tests share.

#include <filesystem>
#include <stdexcept>
#include <string>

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

// Throws, naming the path, where there is no such object, so a test stops there cleanly.
inline platform::SceneObject& find_object(platform::Engine& engine, const std::string& path) {
    platform::SceneObject* found = engine.find(path);
    if (found == nullptr) {
        throw std::runtime_error("no object " + path);
    }
    return *found;
}

// `count` frames of `step` seconds each.
inline void run_frames(platform::Engine& engine, int count, float step) {
    for (int i = 0; i < count; ++i) {
        engine.run_frame(step);
    }
}

}  // namespace test_support
