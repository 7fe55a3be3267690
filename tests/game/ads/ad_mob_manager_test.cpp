// The ad network manager: initialisation, the refusals before it, the "npa" extra, the
// interstitial and rewarded life cycles, the reward hand-off and the single instance.

#include "game/ads/AdMobManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ads_test_support.h"

namespace {

using ads_test::AdsTest;
using ads_test::kLatency;
using ads_test::kShowSeconds;
using ads_test::with_tag;
using platform::AdFormat;

// Drives the manager against the simulated SDK and checks it by its tagged log lines, the requests
// the simulator recorded and its public state. sim.advance() moves ad time: one kLatency completes
// initialisation, another answers the first loads, and kShowSeconds ends a show. SDK events arrive
// on another thread, while a reward is handed over in an engine frame, so a test advances the
// simulator first and calls frames() after it. Tests start from add_manager() to watch
// initialisation, or from ready_manager() to have it done and the log empty.
class AdMobManagerTest : public AdsTest {};

TEST_F(AdMobManagerTest, EveryRequestBeforeInitialisationIsRefusedWithItsLine) {
    struct Case {
        const char* line;
        std::function<void(AdMobManager&)> call;
    };
    // The lines are compared whole, so spelling and punctuation must match what the manager logs.
    const Case cases[] = {
        {"isInterstitialAvailable! AdMob is Not Initialized yet.",
         [](AdMobManager& m) { EXPECT_FALSE(m.isInterstitialAdAvailable()); }},
        {"InterstitialShow! AdMob is Not Initialized yet.",
         [](AdMobManager& m) { m.ShowInterstitialAd(); }},
        {"RewardedLoad! AdMob is Not Initialized yet.",
         [](AdMobManager& m) { m.LoadRewardedAd(); }},
        {"RewaredAvailable! AdMob is Not Initialized yet.",
         [](AdMobManager& m) { EXPECT_FALSE(m.isRewardedAdAvailable()); }},
        {"RewardedShow! AdMob is Not Initialized yet.",
         [](AdMobManager& m) { m.ShowRewardedAd([] { ADD_FAILURE() << "no reward"; }); }},
        {"BannerShow! AdMob is Not Initialized yet.",
         [](AdMobManager& m) {
             m.ShowBannerAd(platform::BannerSize::standard(), platform::BannerPosition::kTop);
         }},
        {"LargeBannerShow! AdMob is Not Initialized yet.",
         [](AdMobManager& m) {
             m.ShowLargeBannerAd(platform::BannerSize::medium_rectangle(),
                                 platform::BannerPosition::kBottom);
         }},
    };
    AdMobManager& manager = add_manager();
    manager.initializeAds(true, nullptr);
    // Halfway through the latency, initialisation has been called but has not finished; each call
    // below falls in that window.
    sim.advance(kLatency / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, so the comparison also proves that the refused call logs nothing
        // else.
        log.clear();
        c.call(manager);
        EXPECT_EQ(log.lines(), std::vector<std::string>{with_tag(c.line)});
    }
    EXPECT_TRUE(sim.requests().empty());
    // The refused banner calls still leave both statuses at Showing, so a status alone does not
    // prove that a banner is on screen.
    EXPECT_EQ(manager.bannerStatus, BannerStatus::Showing);
    EXPECT_EQ(manager.largeBannerStatus, BannerStatus::Showing);
}

TEST_F(AdMobManagerTest, InitialisationRequestsAnInterstitialThenARewardedVideoThenCallsBack) {
    AdMobManager& manager = add_manager();
    std::thread::id called_on;
    int calls = 0;
    // The locals are captured by reference and written from another thread; they are read only
    // after advance() has returned.
    manager.initializeAds(false, [&] {
        called_on = std::this_thread::get_id();
        ++calls;
    });
    EXPECT_EQ(log.lines(), std::vector<std::string>{with_tag("InitializationCalling")});
    EXPECT_FALSE(manager.IsInitialized());
    sim.advance(kLatency);
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(calls, 1);
    // The completion callback does not run on the main thread, so code passed to initializeAds()
    // must not count on that.
    EXPECT_NE(called_on, std::this_thread::get_id());
    EXPECT_EQ(log.lines().back(), with_tag("Initialization Successful"));
    const auto requests = sim.requests();
    // Both requests go out as initialisation completes. Their answers take a second latency, which
    // is why ready_manager() advances twice.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].format, AdFormat::kInterstitial);
    EXPECT_EQ(requests[0].ad_unit_id, manager.interID);
    EXPECT_EQ(requests[1].format, AdFormat::kRewarded);
    EXPECT_EQ(requests[1].ad_unit_id, manager.rewardedID);
    sim.advance(kLatency);
    EXPECT_EQ(count(with_tag("HandleInterstitialAdLoaded event received")), 1u);
    EXPECT_EQ(count(with_tag("HandleRewardedAdLoaded event received")), 1u);
}

TEST_F(AdMobManagerTest, EveryRequestKindCarriesTheConsentAsNpa) {
    for (const bool personalised : {true, false}) {
        SCOPED_TRACE(personalised);
        AdMobManager& manager = ready_manager(personalised);
        manager.ShowBannerAd(platform::BannerSize::standard(), platform::BannerPosition::kTop);
        manager.ShowLargeBannerAd(platform::BannerSize::medium_rectangle(),
                                  platform::BannerPosition::kCenter);
        manager.ShowInterstitialAd();
        // Lets the interstitial close, which brings its next request and clears the screen: a
        // full-screen ad is refused while another is up.
        sim.advance(kShowSeconds);
        manager.ShowRewardedAd(nullptr);
        sim.advance(kShowSeconds);
        // The next rewarded request comes with the hand-over of the reward, and that needs a
        // frame.
        frames(2);
        sim.advance(kLatency);
        // Only one manager can live at a time; if this one stayed, the manager of the second pass
        // would destroy its own object.
        engine.destroy_immediate(manager.object());

        std::map<AdFormat, int> kinds;
        const std::map<std::string, std::string> npa{{"npa", personalised ? "0" : "1"}};
        for (const auto& request : sim.requests()) {
            // The simulator still holds the requests of the earlier pass, so each pass counts only
            // its own value. A request with missing or wrong extras is not counted and shows up as
            // a total that is too low.
            if (request.extras != npa) {
                continue;
            }
            ++kinds[request.format];
        }
        EXPECT_GE(kinds[AdFormat::kInterstitial], 2) << "the first and the one after the close";
        EXPECT_GE(kinds[AdFormat::kRewarded], 2) << "the first and the one after the reward";
        EXPECT_EQ(kinds[AdFormat::kBanner], 2) << "standard and large";
    }
}

TEST_F(AdMobManagerTest, TwoAvailabilityQueriesDuringALoadDestroyItAndStartAgain) {
    AdMobManager& manager = add_manager();
    manager.initializeAds(true, nullptr);
    sim.advance(kLatency);
    // The first latency ended with the first request; half of another leaves that load unfinished.
    sim.advance(kLatency / 2);
    EXPECT_FALSE(manager.isInterstitialAdAvailable());
    EXPECT_FALSE(manager.isInterstitialAdAvailable());
    // Each query found nothing loaded, dropped the pending ad and asked again: 1 + 2 = 3 requests,
    // with one ad alive.
    EXPECT_EQ(requests_of(AdFormat::kInterstitial).size(), 3u);
    EXPECT_EQ(sim.live_ads(AdFormat::kInterstitial), 1);
    sim.advance(kLatency);
    // Three requests but one loaded event: the two destroyed loads must not report.
    EXPECT_EQ(count(with_tag("HandleInterstitialAdLoaded event received")), 1u);
    EXPECT_TRUE(manager.isInterstitialAdAvailable());
    // With an ad loaded, the query starts nothing.
    EXPECT_EQ(requests_of(AdFormat::kInterstitial).size(), 3u);
}

TEST_F(AdMobManagerTest, AClosedInterstitialIsFollowedAtOnceByANewRequest) {
    AdMobManager& manager = ready_manager();
    manager.ShowInterstitialAd();
    // settle() brings in the opened event but does not end the show, so there is still only the
    // first request.
    sim.settle();
    EXPECT_EQ(log.lines().back(), with_tag("HandleInterstitialAdOpened event received"));
    ASSERT_EQ(requests_of(AdFormat::kInterstitial).size(), 1u);
    sim.advance(kShowSeconds);
    const auto lines = log.lines();
    EXPECT_EQ(lines.back(), with_tag("HandleInterstitialAdClosed event received"));
    // No frame has run since the close: the new request comes from the close event itself, not
    // from the manager's frame update.
    EXPECT_EQ(requests_of(AdFormat::kInterstitial).size(), 2u);
    sim.advance(kLatency);
    EXPECT_TRUE(manager.isInterstitialAdAvailable());
}

TEST_F(AdMobManagerTest, AFailedInterstitialLoadIsOnlyLogged) {
    // Set before the manager exists, so that its very first load fails too.
    sim.set_fill_rate(0.0);
    AdMobManager& manager = ready_manager();
    EXPECT_EQ(count(with_tag("HandleFailedToReceiveInterstitialAd event received with message: "
                             "No fill.")),
              0u)
        << "cleared by ready_manager";
    // Nothing is loaded, so this show turns into a load, which fails in its turn.
    manager.ShowInterstitialAd();
    sim.advance(kLatency);
    EXPECT_EQ(count(with_tag(
                  "HandleFailedToReceiveInterstitialAd event received with message: No fill.")),
              1u);
    // One request from initialisation and one from the show; the failures add none.
    EXPECT_EQ(requests_of(AdFormat::kInterstitial).size(), 2u) << "no retry of its own";
    EXPECT_FALSE(sim.house_ad());
}

TEST_F(AdMobManagerTest, ARewardEarnedOnAWorkerThreadIsHandedOverOnceOnTheMainThread) {
    AdMobManager& manager = ready_manager();
    std::vector<std::thread::id> rewards;
    manager.ShowRewardedAd([&] { rewards.push_back(std::this_thread::get_id()); });
    sim.advance(kShowSeconds);
    // The flag carries the reward between threads: the SDK event raises it, and the next frame
    // lowers it, calls the callback and requests the next video.
    EXPECT_TRUE(manager.isRewarded);
    EXPECT_EQ(count(with_tag("HandleRewardedAdRewarded event received")), 1u);
    EXPECT_TRUE(rewards.empty()) << "never from the SDK's thread";
    ASSERT_EQ(requests_of(AdFormat::kRewarded).size(), 1u);

    frames(1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], std::this_thread::get_id());
    EXPECT_FALSE(manager.isRewarded);
    EXPECT_EQ(count(with_tag("Giving Reward")), 1u);
    EXPECT_EQ(requests_of(AdFormat::kRewarded).size(), 2u);
    // Further frames must not hand over the same reward again.
    frames(5);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdMobManagerTest, ARewardEarnedDuringAPauseIsHandedOverAtOnce) {
    AdMobManager& manager = ready_manager();
    int rewards = 0;
    manager.ShowRewardedAd([&] { ++rewards; });
    // At this scale a frame of 1/60 s moves game time by under two microseconds, so a hand-over
    // that waited on scaled time would not come in the single frame below.
    engine.time().set_time_scale(0.0001f);
    sim.advance(kShowSeconds);
    frames(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdMobManagerTest, ShowingARewardedVideoClearsARewardNotYetHandedOver) {
    AdMobManager& manager = ready_manager();
    // Stands for a reward whose frame has not come yet. The show lowers the flag, so a caller that
    // wants the earlier reward must run a frame before showing again.
    manager.isRewarded = true;
    manager.ShowRewardedAd(nullptr);
    EXPECT_FALSE(manager.isRewarded);
}

TEST_F(AdMobManagerTest, AShowWithNoRewardedVideoLoadedStartsALoad) {
    sim.set_fill_rate(0.0);
    AdMobManager& manager = ready_manager();
    // Unlike the interstitial query, this one leaves the loading to the show.
    EXPECT_FALSE(manager.isRewardedAdAvailable());
    EXPECT_EQ(requests_of(AdFormat::kRewarded).size(), 1u) << "the query starts no load";
    manager.ShowRewardedAd([] { ADD_FAILURE() << "nothing was watched"; });
    EXPECT_EQ(requests_of(AdFormat::kRewarded).size(), 2u);
    // The load gets its answer and two frames pass, so a reward given without a video would reach
    // the failing callback.
    sim.advance(kLatency);
    frames(2);
}

TEST_F(AdMobManagerTest, FailuresRaisedByTheSdkInGuardedStepsAreLogged) {
    struct Case {
        AdFormat format;
        platform::AdCall call;
        const char* line;
        std::function<void(AdMobManager&)> act;
    };
    // In this order: the shows find their ads loaded, then the interstitial is thrown away so
    // that the availability query requests a new one.
    const Case cases[] = {
        {AdFormat::kInterstitial, platform::AdCall::kShow, "InterstitialShow Failed! out of ads",
         [](AdMobManager& m) { m.ShowInterstitialAd(); }},
        {AdFormat::kRewarded, platform::AdCall::kShow, "RewardedVideoShow! out of ads",
         [](AdMobManager& m) { m.ShowRewardedAd(nullptr); }},
        {AdFormat::kInterstitial, platform::AdCall::kCreate,
         "InterstitialAd Load Failed with errorr: out of ads",
         [](AdMobManager& m) {
             // With the loaded ad gone, the query has to create a new one and so meets the failure
             // set up for kCreate.
             m.interstitial->destroy();
             EXPECT_FALSE(m.isInterstitialAdAvailable());
         }},
    };
    AdMobManager& manager = ready_manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Armed before the call under test, because it is the next call of this kind and format
        // that fails.
        sim.fail_next(c.format, c.call, "out of ads");
        log.clear();
        c.act(manager);
        sim.settle();
        // One line exactly: a show that fails must not log an opened event as well.
        EXPECT_EQ(log.lines(), std::vector<std::string>{with_tag(c.line)});
        EXPECT_FALSE(sim.house_ad());
    }
}

TEST_F(AdMobManagerTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsServing) {
    AdMobManager& first = ready_manager();
    AdMobManager& second = add_manager("Ads Again");
    // `second` dangles once its object is destroyed; the handle turns false instead and can still
    // be asked.
    platform::Handle<platform::SceneObject> second_object(&second.object());
    EXPECT_EQ(AdMobManager::sharedManager(engine), &first);
    frames(1);
    EXPECT_FALSE(second_object) << "destroyed at the end of the frame";
    EXPECT_EQ(AdMobManager::sharedManager(engine), &first);
    // In the persistent scene the first manager outlives scene changes. The duplicate's removal
    // must undo neither this nor the sleep setting.
    EXPECT_EQ(&first.object().scene(), &engine.scenes().persistent());
    EXPECT_EQ(platform::Screen::of(engine).sleep_timeout(), platform::Screen::kNeverSleep);
    EXPECT_TRUE(first.isInterstitialAdAvailable());
    // A real show proves that the first manager's ads still work, not just that its pointer is
    // still registered.
    first.ShowInterstitialAd();
    sim.settle();
    EXPECT_TRUE(sim.house_ad());
}

}  // namespace
