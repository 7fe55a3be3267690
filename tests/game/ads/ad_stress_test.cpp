// Ten thousand SDK events from the simulator's worker threads, on the wall clock with no
// latency, interleaved with main-thread frames that keep showing and hiding ads. Meant for the
// tsan preset: no data race may be reported, and every earned reward reaches the game once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "game/ads/AdMobManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/ZumoAdsManager.h"
#include "platform/core/engine.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/services.h"

namespace {

constexpr std::uint64_t kEvents = 10'000;
// Only a guard against a hang: on a busy machine the workers may need many frames of the main
// thread's loop, which yields to them once a frame.
constexpr auto kGiveUpAfter = std::chrono::seconds(120);
constexpr float kFrame = 1.0f / 60.0f;

TEST(AdStress, EventsFromWorkerThreadsDeliverEveryRewardExactlyOnce) {
    platform::Engine engine;
    platform::install_services(engine);
    platform::AdSimulatorSettings settings;
    settings.clock = platform::AdClock::kWall;
    settings.latency_seconds = 0.0;
    settings.show_seconds = 0.0;
    settings.worker_threads = 4;
    settings.seed = 11;
    platform::AdSimulator& sim = platform::install_ad_simulator(engine, settings);

    const std::string earned_line =
        std::string(AdMobManager::TAG) + "HandleRewardedAdRewarded event received";
    const std::string given_line = std::string(AdMobManager::TAG) + "Giving Reward";
    std::atomic<int> earned{0};
    std::atomic<int> given{0};
    engine.log().add_sink([&](std::string_view line) {
        if (line == earned_line) {
            ++earned;
        } else if (line == given_line) {
            ++given;
        }
    });

    AdMobManager& manager = engine.create_object("Ads").add_component<AdMobManager>();
    engine.create_object("App Open").add_component<AppOpenAdManager>();
    ZumoAdsManager::Initialized(engine, true);

    int callbacks = 0;
    int frame = 0;
    const auto give_up = std::chrono::steady_clock::now() + kGiveUpAfter;
    for (; sim.delivered() < kEvents && std::chrono::steady_clock::now() < give_up; ++frame) {
        engine.run_frame(kFrame);
        std::this_thread::yield();
        // A new rewarded video only once the last reward has been handed over: a show clears a
        // reward still waiting for its frame.
        if (earned.load() == callbacks && !manager.isRewarded.load() &&
            manager.isRewardedAdAvailable()) {
            ZumoAdsManager::ShowRewardedAd(
                engine, [&callbacks] { ++callbacks; }, nullptr);
        }
        if (frame % 3 == 0) {
            ZumoAdsManager::ShowInterstitialAd(engine);
        }
        if (frame % 2 == 0) {
            ZumoAdsManager::ShowBannerAd(engine, platform::BannerSize::standard(),
                                         platform::BannerPosition::kTop);
        } else {
            ZumoAdsManager::HideBannerAd(engine);
        }
    }
    ASSERT_GE(sim.delivered(), kEvents) << "after " << frame << " frames";

    // What is still on its way arrives, and the last reward is handed over.
    sim.settle();
    for (int i = 0; i < 100 && (earned.load() != callbacks || manager.isRewarded); ++i) {
        engine.run_frame(kFrame);
        sim.settle();
    }
    EXPECT_EQ(callbacks, earned.load());
    EXPECT_EQ(given.load(), earned.load());
    EXPECT_GT(earned.load(), 100);
}

}  // namespace
