#pragma once

// An engine with device services, the ad simulator on a manual clock and the analytics sink in
// a scratch folder, and the helpers the ad tests share.

#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/AdMobManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/services.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_services.h"
#include "tests/support/temp_dir.h"

namespace ads_test {

// The build has to define ARMY_TEST_DATA_DIR, or this header does not compile.
inline const std::filesystem::path kTestDir = ARMY_TEST_DATA_DIR;
inline constexpr float kFrame = 1.0f / 60.0f;
// Simulated seconds until initialisation or a load is answered. 1.0 and its half are exact in
// binary, so two advances of kLatency / 2 land on the due time.
inline constexpr double kLatency = 1.0;
inline constexpr double kShowSeconds = 2.0;

inline platform::AdSimulatorSettings manual_ads() {
    return test_support::manual_ad_settings(kLatency, kShowSeconds);
}

using test_support::read_file;

// Nothing is put between tag and line, so any space has to be in TAG itself.
inline std::string with_tag(const std::string& line) {
    return std::string(AdMobManager::TAG) + line;
}

class AdsTest : public test_support::EngineFixture {
protected:
    explicit AdsTest(platform::AdSimulatorSettings ads = manual_ads())
        : sim(platform::install_ad_simulator(engine, ads)) {
        platform::ServiceSettings services;
        services.device.system_memory_mb = 4096;
        platform::install_services(engine, services);
        test_support::install_scratch_analytics(engine, scratch.path());
    }

    AdMobManager& add_manager(const std::string& name = "Ads") {
        return engine.create_object(name).add_component<AdMobManager>();
    }
    // A manager whose SDK has finished initialising, with personalised ads or not, and whose
    // first interstitial and rewarded video have loaded.
    AdMobManager& ready_manager(bool personalised = true) {
        AdMobManager& manager = add_manager();
        manager.initializeAds(personalised, nullptr);
        sim.advance(kLatency);
        sim.advance(kLatency);
        log.clear();
        return manager;
    }
    std::vector<platform::SimulatedRequest> requests_of(platform::AdFormat format) const {
        std::vector<platform::SimulatedRequest> out;
        for (const auto& request : sim.requests()) {
            if (request.format == format) {
                out.push_back(request);
            }
        }
        return out;
    }
    // The recorded lines that start with `prefix`.
    std::vector<std::string> lines_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    platform::AdSimulator& sim;
};

}  // namespace ads_test
