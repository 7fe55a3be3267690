// The ad facade: its log lines, the no-video callback and the forwarding to the manager.

#include "game/ads/ZumoAdsManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads_test_support.h"

namespace {

using ads_test::AdsTest;
using ads_test::kLatency;
using ads_test::kShowSeconds;
using ads_test::with_tag;
using platform::BannerPosition;
using platform::BannerSize;
using Lines = std::vector<std::string>;

class ZumoAdsManagerTest : public AdsTest {};

TEST_F(ZumoAdsManagerTest, EveryOperationLogsItsLineEvenWhenTheManagerRefuses) {
    struct Case {
        std::function<void()> call;
        Lines lines;
    };
    const Case cases[] = {
        {[] { ZumoAdsManager::ShowBannerAd(BannerSize::standard(), BannerPosition::kTop); },
         {"Zumo Plugin::ShowBanner Called", with_tag("BannerShow! AdMob is Not Initialized yet.")}},
        {[] { ZumoAdsManager::HideBannerAd(); }, {"Zumo Plugin::HideBanner Called"}},
        {[] {
             ZumoAdsManager::ShowRectBanner(BannerSize::medium_rectangle(), BannerPosition::kTop);
         },
         {"Zumo Plugin::ShowLargeBanner Called",
          with_tag("LargeBannerShow! AdMob is Not Initialized yet.")}},
        {[] { ZumoAdsManager::HideLargeBanner(); }, {"Zumo Plugin::HideLargeBanner Called"}},
        {[] { ZumoAdsManager::ShowInterstitialAd(); },
         {"Zumo Plugin::InterstitialAd Called",
          with_tag("isInterstitialAvailable! AdMob is Not Initialized yet.")}},
        {[] { ZumoAdsManager::ShowRewardedAd(nullptr, nullptr); },
         {"Zumo Plugin::RewardedAd Called",
          with_tag("RewaredAvailable! AdMob is Not Initialized yet.")}},
    };
    add_manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        log.clear();
        c.call();
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST_F(ZumoAdsManagerTest, InitialisingLogsAroundTheForwardAndTheStatusOnceDone) {
    add_manager();
    ZumoAdsManager::Initialized(true);
    EXPECT_EQ(log.lines(),
              (Lines{"Zumo Plugin::Initialize Calling", with_tag("InitializationCalling"),
                     "Zumo Plugin::Initialize Called"}));
    sim.advance(kLatency);
    EXPECT_EQ(count("Status : Initialized."), 1u);
    EXPECT_EQ(&ZumoAdsManager::initialization_status_callback(),
              &ZumoAdsManager::initialization_status_callback());
    EXPECT_EQ(sim.requests().at(0).extras.at("npa"), "0");
}

TEST_F(ZumoAdsManagerTest, NoRewardedVideoRunsTheNoVideoCallbackOnceBeforeReturning) {
    for (const bool initialised : {false, true}) {
        SCOPED_TRACE(initialised ? "with no fill" : "before initialisation");
        if (AdMobManager* old = AdMobManager::sharedManager()) {
            engine.destroy_immediate(old->object());
        }
        sim.set_fill_rate(0.0);
        AdMobManager& manager = add_manager();
        if (initialised) {
            manager.initializeAds(true, nullptr);
            sim.advance(2 * kLatency);
        }
        int rewards = 0;
        int no_video = 0;
        ZumoAdsManager::ShowRewardedAd([&] { ++rewards; }, [&] { ++no_video; });
        EXPECT_EQ(no_video, 1);
        sim.advance(kShowSeconds);
        frames(3);
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(no_video, 1);
    }
}

TEST_F(ZumoAdsManagerTest, AnEmptyNoVideoCallbackLeavesOnlyTheLogLine) {
    ready_manager();
    AdMobManager::sharedManager()->rewardedAd->destroy();
    ZumoAdsManager::ShowRewardedAd([] { ADD_FAILURE() << "no video was shown"; }, nullptr);
    EXPECT_EQ(log.lines(), Lines{"Zumo Plugin::RewardedAd Called"});
}

TEST_F(ZumoAdsManagerTest, ALoadedRewardedVideoIsShownAndItsRewardComesInAFrame) {
    ready_manager();
    int rewards = 0;
    ZumoAdsManager::ShowRewardedAd([&] { ++rewards; }, [] { ADD_FAILURE() << "one is loaded"; });
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, platform::AdFormat::kRewarded);
    sim.advance(kShowSeconds);
    EXPECT_EQ(rewards, 0);
    frames(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(ZumoAdsManagerTest, AnInterstitialNotLoadedShowsNothingAndStartsALoad) {
    AdMobManager& manager = add_manager();
    manager.initializeAds(true, nullptr);
    sim.advance(kLatency);
    ZumoAdsManager::ShowInterstitialAd();
    EXPECT_EQ(requests_of(platform::AdFormat::kInterstitial).size(), 2u);
    sim.settle();
    EXPECT_FALSE(sim.house_ad());
    sim.advance(kLatency);
    ZumoAdsManager::ShowInterstitialAd();
    sim.settle();
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, platform::AdFormat::kInterstitial);
}

TEST(ZumoAdsManagerWithoutManager, SaysWhatIsMissing) {
    EXPECT_THROW(ZumoAdsManager::ShowInterstitialAd(), std::logic_error);
}

}  // namespace
