// The app-open ad: one load before the first frame, shown as soon as it loads, once per run.

#include "game/ads/AppOpenAdManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "ads_test_support.h"
#include "game/levelflow/StoredKeys.h"

namespace {

using ads_test::AdsTest;
using ads_test::kLatency;
using ads_test::kShowSeconds;
using Lines = std::vector<std::string>;

// Checks that the app-open manager requests its ad by the first frame, shows it on load without
// being asked and then stays quiet for the run. A test adds the manager, runs a frame to get the
// request out, then advances the simulator by kLatency for the answer and by kShowSeconds for the
// close. The first manager stays the one behind Instance(); a later one removes its own object.
// Expected log lines go through tagged(), which adds the prefix this manager logs with.
std::string tagged(const std::string& line) {
    return "ZumoPlugin:: " + line;
}

class AppOpenAdManagerTest : public AdsTest {
protected:
    AppOpenAdManager& add_app_open(const std::string& name = "App Open") {
        return engine.create_object(name).add_component<AppOpenAdManager>();
    }
};

TEST_F(AppOpenAdManagerTest, TheRequestCarriesNpaFromTheStoredConsentValue) {
    struct Case {
        std::optional<int> stored;
        const char* npa;
    };
    // Only a stored 2 gives "0". A missing key, 0, 1 and the out-of-range 3 all fall back to "1".
    for (const Case& c :
         {Case{std::nullopt, "1"}, Case{2, "0"}, Case{1, "1"}, Case{0, "1"}, Case{3, "1"}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // The manager of the previous case has to go first, or the new one would count as a
        // duplicate and make no request.
        if (AppOpenAdManager* old = AppOpenAdManager::Instance()) {
            engine.destroy_immediate(old->object());
        }
        engine.store().delete_key(keys::ConsentValue);
        if (c.stored) {
            engine.store().set_int(keys::ConsentValue, *c.stored);
        }
        add_app_open();
        // The request is made in this frame, so the consent value must be in the store before it.
        frames(1);
        const auto requests = requests_of(platform::AdFormat::kAppOpen);
        ASSERT_FALSE(requests.empty());
        // Requests of earlier cases are still recorded; the last one belongs to this case.
        EXPECT_EQ(requests.back().extras, (std::map<std::string, std::string>{{"npa", c.npa}}));
        EXPECT_EQ(requests.back().ad_unit_id, GameSettings::kAppOpenAdUnitId);
    }
}

TEST_F(AppOpenAdManagerTest, TheFirstLoadIsShownAtOnceAndOnlyOncePerRun) {
    AppOpenAdManager& manager = add_app_open();
    EXPECT_TRUE(sim.requests().empty()) << "loads before the first frame, not at creation";
    frames(1);
    EXPECT_EQ(AppOpenAdManager::Instance(), &manager);
    EXPECT_EQ(&manager.object().scene(), &engine.scenes().persistent());
    sim.advance(kLatency);
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, platform::AdFormat::kAppOpen);
    // The two flags cover different spans: isShowingAd holds while the ad is up, appOpenAdShown is
    // raised once it has closed and then stays up.
    EXPECT_FALSE(manager.appOpenAdShown);
    EXPECT_TRUE(manager.isShowingAd);
    sim.advance(kShowSeconds);
    EXPECT_TRUE(manager.appOpenAdShown);
    EXPECT_FALSE(manager.IsAdAvailable());
    EXPECT_FALSE(manager.isShowingAd);
    EXPECT_EQ(log.lines(), (Lines{tagged("AdLoaded Successfully"), tagged("Functions Registered"),
                                  tagged("Show Ad Successfully Called"),
                                  tagged("Displayed app open ad"), tagged("Recorded ad impression"),
                                  tagged("Received paid event. (currency: USD, value: 0"),
                                  tagged("Closed app open ad")}));

    log.clear();
    // Asking again after the run's one ad only logs; it starts no load.
    manager.ShowAdIfAvailable();
    EXPECT_EQ(log.lines(), Lines{tagged("IsAdAvailable: False")});
    // Ten seconds are enough for a load and a show, so an ad requested by the call above would be
    // seen.
    sim.advance(10.0);
    EXPECT_FALSE(sim.house_ad());
    EXPECT_EQ(requests_of(platform::AdFormat::kAppOpen).size(), 1u);
}

TEST_F(AppOpenAdManagerTest, AFailedLoadLeavesTheFlagDownForTheRun) {
    sim.set_fill_rate(0.0);
    AppOpenAdManager& manager = add_app_open();
    frames(1);
    sim.advance(kLatency);
    EXPECT_EQ(log.lines(), Lines{tagged("Failed to load the ad. (reason: No fill.)")});
    // From here a retry would succeed, and the minute and ten frames give it time to happen; the
    // single request below shows that there is none.
    sim.set_fill_rate(1.0);
    sim.advance(60.0);
    frames(10);
    EXPECT_FALSE(manager.appOpenAdShown);
    EXPECT_EQ(requests_of(platform::AdFormat::kAppOpen).size(), 1u);
}

TEST_F(AppOpenAdManagerTest, AFailedPresentationStillLetsBannersShow) {
    AdMobManager& ads = ready_manager();
    // The interstitial stays up for 2 s, and the app-open ad loads after 1 s, so its presentation
    // is refused.
    ads.ShowInterstitialAd();
    AppOpenAdManager& manager = add_app_open();
    frames(1);
    sim.advance(kLatency / 2);
    ASSERT_TRUE(sim.house_ad());
    sim.advance(kLatency / 2);
    // A refused presentation raises the flag as a finished one does, unlike a failed load, which
    // leaves it down.
    EXPECT_TRUE(manager.appOpenAdShown);
    EXPECT_FALSE(manager.IsAdAvailable());
    EXPECT_EQ(
        count(tagged("Failed to present the ad (reason: Another full-screen ad is showing.)")), 1u);
}

TEST_F(AppOpenAdManagerTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsItsState) {
    AppOpenAdManager& first = add_app_open();
    frames(1);
    // A single step of 3 s carries the ad through load, show and close.
    sim.advance(kLatency + kShowSeconds);
    ASSERT_TRUE(first.appOpenAdShown);
    AppOpenAdManager& second = add_app_open("App Open Again");
    const platform::Handle<platform::SceneObject> second_object(&second.object());
    // Long enough for the duplicate to be destroyed and for the frame in which a manager makes its
    // request; the count below stays at one.
    frames(2);
    EXPECT_FALSE(second_object);
    EXPECT_EQ(AppOpenAdManager::Instance(), &first);
    EXPECT_TRUE(first.appOpenAdShown);
    EXPECT_EQ(requests_of(platform::AdFormat::kAppOpen).size(), 1u);
}

}  // namespace
