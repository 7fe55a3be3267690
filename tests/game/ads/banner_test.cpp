// The two banner slots of the ad network manager.

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "game/ads/AdMobManager.h"

namespace {

using ads_test::AdsTest;
using ads_test::kLatency;
using ads_test::with_tag;
using platform::BannerPosition;
using platform::BannerSize;

// Drives the manager's two banner slots against the simulated ad service and checks both the log
// and the banners on screen. A show sends its request at once, but the banner appears after the
// simulated clock has moved by kLatency, so the tests alternate manager calls with sim.advance.
// Hides come before initialisation, with no banner, during a load and after one, because those
// cases leave different mixes of status, request and screen. The slots are told apart by ad unit,
// bannerID or BigBannerID.
constexpr const char* kRequestLine =
    "<color=red>===================Banner Request==================</color>";
// Compared whole with the logged line, so it has to match the manager's text character for
// character, colour tags included.
constexpr const char* kLargeRequestLine =
    "<color=red>===================Large Rectangele Banner Request==================</color>";

class BannerTest : public AdsTest {};

TEST_F(BannerTest, AShownBannerIsRequestedAndAppearsOnceLoaded) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    // Equality with the whole log also shows that ready_manager leaves the log empty and that the
    // request is logged inside the call, before time moves.
    EXPECT_EQ(log.lines(), std::vector<std::string>{kRequestLine});
    EXPECT_TRUE(sim.banners().empty());
    sim.advance(kLatency);
    EXPECT_EQ(log.lines().back(), with_tag("HandleBannerAdLoaded event received"));
    const auto shown = sim.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ad_unit_id, manager.bannerID);
    EXPECT_EQ(shown[0].size, BannerSize::standard());
    EXPECT_EQ(shown[0].position, BannerPosition::kTop);
}

TEST_F(BannerTest, ShowingTwiceReplacesTheFirstBanner) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    // A copy taken before the second show, which removes this banner from the simulator's list.
    const auto first = sim.banners();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    EXPECT_TRUE(sim.banners().empty()) << "gone while the second one loads";
    sim.advance(kLatency);
    const auto second = sim.banners();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Both banners have the same unit, size and position, so the id is what tells a new banner
    // from the old one still standing.
    EXPECT_NE(first[0].ad_id, second[0].ad_id);
    EXPECT_EQ(sim.live_ads(platform::AdFormat::kBanner), 1);
}

TEST_F(BannerTest, HidingBeforeInitialisationChangesNothingAndALaterShowWorks) {
    AdMobManager& manager = add_manager();
    // Initialisation is started but not finished: the clock has not moved yet, so the three hides
    // below meet a manager that is not ready.
    manager.initializeAds(true, nullptr);
    log.clear();
    manager.HideBannerAd();
    manager.HideLargeBannerAd();
    manager.HideAllBannerAds();
    EXPECT_TRUE(log.lines().empty());
    // Showing is the value here although nothing was shown. A refused hide must not leave Hiding
    // behind, because the loaded handler destroys a banner that arrives under that status.
    EXPECT_EQ(manager.bannerStatus, BannerStatus::Showing);
    EXPECT_EQ(manager.largeBannerStatus, BannerStatus::Showing);
    // Initialisation finishes during this step; a show made before it would be refused.
    sim.advance(kLatency);
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    EXPECT_EQ(sim.banners().size(), 1u);
}

TEST_F(BannerTest, HidingWithNoBannerOnlySetsTheStatus) {
    AdMobManager& manager = ready_manager();
    manager.HideBannerAd();
    EXPECT_EQ(manager.bannerStatus, BannerStatus::Hiding);
    EXPECT_TRUE(log.lines().empty());
    // The two requests were made by ready_manager, so the count shows that the hide asked for
    // nothing.
    EXPECT_EQ(sim.requests().size(), 2u) << "the first interstitial and rewarded only";
}

TEST_F(BannerTest, AHideWhileLoadingLeavesNoBanner) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    // No time passes between the show and the hide, so the load is still under way. The zero count
    // below shows that its loaded event does not reach the handler at all.
    manager.HideBannerAd();
    sim.advance(kLatency);
    EXPECT_TRUE(sim.banners().empty());
    EXPECT_EQ(manager.bannerStatus, BannerStatus::Hiding);
    EXPECT_EQ(count(with_tag("HandleBannerAdLoaded event received")), 0u);
}

// A load whose event was already on its way when the hide came: the handler runs after the hide.
TEST_F(BannerTest, ALoadFinishingAfterAHideIsDestroyedAtOnce) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    ASSERT_EQ(sim.banners().size(), 1u);
    // Built from the banner on screen, so the handler called by hand gets the identity a real
    // event for it would carry.
    const platform::AdSender sender{platform::AdFormat::kBanner, sim.banners()[0].ad_id,
                                    manager.bannerID};
    // Set directly because HideBannerAd would also remove the banner, leaving the late handler
    // nothing to destroy.
    manager.bannerStatus = BannerStatus::Hiding;
    log.clear();
    manager.HandleOnBannerAdLoaded(sender);
    // The order shows the path: the handler logs the load, finds the status at Hiding and goes on
    // into the hide.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{with_tag("HandleBannerAdLoaded event received"),
                                        with_tag("HandleBannerAdHide Call Received")}));
    EXPECT_TRUE(sim.banners().empty());
    // The manager's pointer has to go together with the banner, or later calls would act on a
    // destroyed view.
    EXPECT_EQ(manager.bannerView, nullptr);
}

TEST_F(BannerTest, TheTwoSlotsAreIndependent) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    manager.ShowLargeBannerAd(BannerSize::medium_rectangle(), BannerPosition::kBottom);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kRequestLine, kLargeRequestLine}));
    // One step is enough for both, since the two loads were requested at the same simulated time
    // and run side by side.
    sim.advance(kLatency);
    EXPECT_EQ(count(with_tag("HandleLargeBannerAdLoaded event received")), 1u);
    ASSERT_EQ(sim.banners().size(), 2u);

    manager.HideBannerAd();
    auto shown = sim.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ad_unit_id, manager.BigBannerID);

    // Fills the first slot again, so that hiding the large banner is tried with the other one on
    // screen.
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    manager.HideLargeBannerAd();
    shown = sim.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ad_unit_id, manager.bannerID);

    // The large slot is already hidden here, so this also covers a hide of everything with one
    // slot empty.
    manager.HideAllBannerAds();
    EXPECT_TRUE(sim.banners().empty());
    EXPECT_EQ(manager.bannerStatus, BannerStatus::Hiding);
    EXPECT_EQ(manager.largeBannerStatus, BannerStatus::Hiding);
}

TEST_F(BannerTest, AFailedLoadLeavesNoBannerUntilTheNextShow) {
    AdMobManager& manager = ready_manager();
    // Set after ready_manager, so the manager's own first loads were still filled and the failure
    // belongs to the banner alone.
    sim.set_fill_rate(0.0);
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    EXPECT_EQ(log.lines().back(),
              with_tag("HandleFailedToReceiveBannerAd event received with message: No fill."));
    // Leaves time for ten more loads. The request count stays at 1, so a failed banner is not
    // retried until the next show.
    sim.advance(10 * kLatency);
    EXPECT_TRUE(sim.banners().empty());
    EXPECT_EQ(requests_of(platform::AdFormat::kBanner).size(), 1u);
    sim.set_fill_rate(1.0);
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    EXPECT_EQ(sim.banners().size(), 1u);
}

TEST_F(BannerTest, ATappedBannerLogsOpenedAndClosed) {
    AdMobManager& manager = ready_manager();
    manager.ShowBannerAd(BannerSize::standard(), BannerPosition::kTop);
    sim.advance(kLatency);
    ASSERT_TRUE(sim.tap_banner(sim.banners().at(0).ad_id));
    sim.settle();
    const auto lines = log.lines();
    // The size is unsigned: with fewer than two lines, size() - 2 would wrap round and index far
    // outside the vector.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], with_tag("HandleBannerAdOpened event received"));
    EXPECT_EQ(lines.back(), with_tag("HandleBannerAdClosed event received"));
    // Opening and closing the tapped page leaves the banner in place.
    EXPECT_EQ(sim.banners().size(), 1u);
}

}  // namespace
