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

// Checks the static ad facade as the game calls it: it logs its own line, looks up the manager and
// forwards the call. The tests cover a manager that is absent, not initialised, ready, or not yet
// through its creation hook, because the facade has to answer in those states too. The no-video
// callback runs inside the call, while a reward waits for a later frame. Simulated time first
// completes initialisation and then the loads it starts, so one kLatency gives a ready manager and
// two give loaded ads.
class ZumoAdsManagerTest : public AdsTest {};

TEST_F(ZumoAdsManagerTest, EveryOperationLogsItsLineEvenWhenTheManagerRefuses) {
    struct Case {
        std::function<void()> call;
        Lines lines;
    };
    // The expected lines show two kinds of refusal: shows add a line from the manager, while hides
    // leave the facade's line alone. The rewarded case also passes two null callbacks.
    const Case cases[] = {
        {[this] {
             ZumoAdsManager::ShowBannerAd(engine, BannerSize::standard(), BannerPosition::kTop);
         },
         {"Zumo Plugin::ShowBanner Called", with_tag("BannerShow! AdMob is Not Initialized yet.")}},
        {[this] { ZumoAdsManager::HideBannerAd(engine); }, {"Zumo Plugin::HideBanner Called"}},
        {[this] {
             ZumoAdsManager::ShowRectBanner(engine, BannerSize::medium_rectangle(),
                                            BannerPosition::kTop);
         },
         {"Zumo Plugin::ShowLargeBanner Called",
          with_tag("LargeBannerShow! AdMob is Not Initialized yet.")}},
        {[this] { ZumoAdsManager::HideLargeBanner(engine); },
         {"Zumo Plugin::HideLargeBanner Called"}},
        {[this] { ZumoAdsManager::ShowInterstitialAd(engine); },
         {"Zumo Plugin::InterstitialAd Called",
          with_tag("isInterstitialAvailable! AdMob is Not Initialized yet.")}},
        {[this] { ZumoAdsManager::ShowRewardedAd(engine, nullptr, nullptr); },
         {"Zumo Plugin::RewardedAd Called",
          with_tag("RewaredAvailable! AdMob is Not Initialized yet.")}},
    };
    // The manager exists but is not initialised, so the calls get past the lookup and are refused
    // by the manager itself. The lambdas run after this line, so building the table first does no
    // harm.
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
    ZumoAdsManager::Initialized(engine, true);
    // The manager's line stands between the facade's two, so the forward happens inside the call;
    // the status line comes after the latency.
    EXPECT_EQ(log.lines(),
              (Lines{"Zumo Plugin::Initialize Calling", with_tag("InitializationCalling"),
                     "Zumo Plugin::Initialize Called"}));
    sim.advance(kLatency);
    EXPECT_EQ(count("Status : Initialized."), 1u);
    // Two calls give the same object, not a new one per call.
    EXPECT_EQ(&ZumoAdsManager::initialization_status_callback(),
              &ZumoAdsManager::initialization_status_callback());
    // Consent true is sent as "0" in the npa extra; the test with consent false expects "1". at()
    // throws if the request or the key is missing, so the test fails instead of reading nothing.
    EXPECT_EQ(sim.requests().at(0).extras.at("npa"), "0");
}

TEST_F(ZumoAdsManagerTest, NoRewardedVideoRunsTheNoVideoCallbackOnceBeforeReturning) {
    for (const bool initialised : {false, true}) {
        SCOPED_TRACE(initialised ? "with no fill" : "before initialisation");
        if (AdMobManager* old = AdMobManager::sharedManager(engine)) {
            // A manager already in place would remain the single one, so the second pass has to
            // remove the first pass's manager before adding its own.
            engine.destroy_immediate(old->object());
        }
        // Set before initialisation, so the first rewarded load fails as well and no video is
        // waiting.
        sim.set_fill_rate(0.0);
        AdMobManager& manager = add_manager();
        if (initialised) {
            manager.initializeAds(true, nullptr);
            // The first latency completes initialisation, the second the loads that it starts.
            sim.advance(2 * kLatency);
        }
        int rewards = 0;
        int no_video = 0;
        ZumoAdsManager::ShowRewardedAd(
            engine, [&] { ++rewards; }, [&] { ++no_video; });
        // Read straight after the call, with no time or frame in between: the callback must
        // already have run.
        EXPECT_EQ(no_video, 1);
        // The length of a whole show and a few frames, enough for a late reward or a second
        // no-video call to appear.
        sim.advance(kShowSeconds);
        frames(3);
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(no_video, 1);
    }
}

TEST_F(ZumoAdsManagerTest, AnEmptyNoVideoCallbackLeavesOnlyTheLogLine) {
    ready_manager();
    // Leaves an initialised manager with no video to show. The manager adds no line of its own in
    // that state, so the facade's line stands alone below.
    AdMobManager::sharedManager(engine)->rewardedAd->destroy();
    ZumoAdsManager::ShowRewardedAd(
        engine, [] { ADD_FAILURE() << "no video was shown"; }, nullptr);
    EXPECT_EQ(log.lines(), Lines{"Zumo Plugin::RewardedAd Called"});
}

TEST_F(ZumoAdsManagerTest, ALoadedRewardedVideoIsShownAndItsRewardComesInAFrame) {
    ready_manager();
    int rewards = 0;
    ZumoAdsManager::ShowRewardedAd(
        engine, [&] { ++rewards; }, [] { ADD_FAILURE() << "one is loaded"; });
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, platform::AdFormat::kRewarded);
    sim.advance(kShowSeconds);
    // The video has been watched to the end, but the reward callback waits for the manager's frame
    // pass, which has not run yet.
    EXPECT_EQ(rewards, 0);
    frames(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(ZumoAdsManagerTest, AnInterstitialNotLoadedShowsNothingAndStartsALoad) {
    AdMobManager& manager = add_manager();
    manager.initializeAds(true, nullptr);
    // One latency finishes initialisation and sends the first loads, but does not complete them,
    // so the show below finds no interstitial ready.
    sim.advance(kLatency);
    ZumoAdsManager::ShowInterstitialAd(engine);
    // One request comes from initialisation and one from the show that found nothing loaded.
    EXPECT_EQ(requests_of(platform::AdFormat::kInterstitial).size(), 2u);
    sim.settle();
    EXPECT_FALSE(sim.house_ad());
    // Time for the loads to complete. The earlier show is not remembered: an ad appears after a
    // new call.
    sim.advance(kLatency);
    ZumoAdsManager::ShowInterstitialAd(engine);
    sim.settle();
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, platform::AdFormat::kInterstitial);
}

TEST_F(ZumoAdsManagerTest, WithoutAManagerEveryOperationLogsItsLineAndTheAbsenceOnce) {
    // The manager goes away, as when the ad layer fails, and the game goes on without ads.
    engine.destroy_immediate(add_manager().object());
    log.clear();
    int no_video = 0;
    ZumoAdsManager::Initialized(engine, true);
    ZumoAdsManager::ShowBannerAd(engine, BannerSize::standard(), BannerPosition::kTop);
    ZumoAdsManager::HideBannerAd(engine);
    ZumoAdsManager::ShowInterstitialAd(engine);
    ZumoAdsManager::ShowRewardedAd(
        engine, [] { ADD_FAILURE() << "no video"; }, [&] { ++no_video; });
    ZumoAdsManager::ShowInterstitialAd(engine);

    const std::string absent =
        "Zumo Plugin::there is no AdMobManager in the loaded scenes: ads are off";
    // The absence is reported in the first call, between its two lines. The five later calls log
    // their own line alone, so a game without ads does not fill the log.
    EXPECT_EQ(log.lines(),
              (Lines{"Zumo Plugin::Initialize Calling", absent, "Zumo Plugin::Initialize Called",
                     "Zumo Plugin::ShowBanner Called", "Zumo Plugin::HideBanner Called",
                     "Zumo Plugin::InterstitialAd Called", "Zumo Plugin::RewardedAd Called",
                     "Zumo Plugin::InterstitialAd Called"}));
    // The callback runs without a manager too, so a caller waiting for a video still gets its
    // answer.
    EXPECT_EQ(no_video, 1);
    EXPECT_TRUE(sim.requests().empty());

    // A manager that comes later serves, and its absence after that is reported again.
    add_manager();
    ZumoAdsManager::HideBannerAd(engine);
    engine.destroy_immediate(AdMobManager::sharedManager(engine)->object());
    // Cleared after the removal, so the single absence line below belongs to the two hides that
    // follow.
    log.clear();
    ZumoAdsManager::HideBannerAd(engine);
    ZumoAdsManager::HideBannerAd(engine);
    EXPECT_EQ(log.count(absent), 1u);
}

// Calls the facade from its creation hook, which can come before the manager's own.
class CallsAdsOnCreate : public platform::Component {
public:
    // Consent false, unlike the other tests, so the value checked on the manager and in the
    // request can be traced to this call.
    void on_create() override { ZumoAdsManager::Initialized(engine(), false); }
};

TEST_F(ZumoAdsManagerTest, ACallBeforeTheManagersCreationFindsItInTheLoadedScene) {
    AdMobManager* manager = nullptr;
    {
        // The scene loader's hold: both objects are in place before the first hook runs.
        platform::Engine::ActivationHold hold(engine);
        // Created before the manager, so its hook can run while the manager is in the scene but
        // has not had its own creation hook.
        engine.create_object("Consent").add_component<CallsAdsOnCreate>();
        manager = &add_manager();
    }
    EXPECT_EQ(AdMobManager::sharedManager(engine), manager);
    // Exactly one forward: the early call is neither lost nor repeated when the manager's own hook
    // runs.
    EXPECT_EQ(count(with_tag("InitializationCalling")), 1u);
    EXPECT_FALSE(manager->consent);
    sim.advance(kLatency);
    // The manager's own creation must not reset an initialisation already started through the
    // early call.
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(count("Status : Initialized."), 1u);
    EXPECT_EQ(sim.requests().at(0).extras.at("npa"), "1");
    // The manager it found is the single one: its own creation keeps it.
    frames(2);
    // Two frames leave time for a manager that took itself for a duplicate to be removed; the
    // pointer and the scene lookup must still give the same object.
    EXPECT_EQ(AdMobManager::sharedManager(engine), manager);
    EXPECT_EQ(engine.find("Ads"), &manager->object());
}

}  // namespace
