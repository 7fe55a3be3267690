// The game's rewarded videos and interstitials closed by the player through the close controls
// the ads are drawn with.

#include <string>

#include <gtest/gtest.h>

#include "game/ads/ZumoAdsManager.h"
#include "platform/adview/ad_presenter.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "tests/game/ads/ads_test_support.h"

namespace ads_test {
namespace {

// Plays full-screen ads that stay up until the player taps their close control, since these
// settings turn off the simulator's own closing. A show needs sim.settle to deliver its events and
// a frame to update the controls, then sim.advance to let watching time pass. After the tap,
// another settle delivers the close, and the manager's frame pass runs the reward callback if the
// countdown was completed. The tests compare rewards, log lines and new requests after early and
// full views.
platform::AdSimulatorSettings player_closes() {
    platform::AdSimulatorSettings settings = manual_ads();
    settings.close_shown_ads = false;
    return settings;
}

class HouseAdCloseTest : public AdsTest {
protected:
    // The settings go to the base, which sets up the simulator; the presenter is installed
    // afterwards because it needs the finished engine.
    HouseAdCloseTest() : AdsTest(player_closes()) { platform::install_ad_presenter(engine); }

    // The player's tap on a control, as a script's click does.
    void click(const std::string& path) {
        platform::SceneObject* object = engine.find(path);
        ASSERT_NE(object, nullptr) << path;
        // The lookup also returns hidden controls, so visibility is checked apart. A failed
        // assertion leaves this helper but not the calling test, which goes on without the tap.
        ASSERT_TRUE(object->active_in_hierarchy()) << path << " is not on screen";
        auto* button = object->get_component<platform::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->pointer_down();
        button->pointer_up(true);
    }
    // The reward callbacks run by the manager's every-frame pass.
    int rewards_after(double watched) {
        ready_manager();
        // The callback counts into this local by reference, so the frames that can run it come
        // before the return.
        int rewards = 0;
        ZumoAdsManager::ShowRewardedAd(
            engine, [&] { ++rewards; }, [] { ADD_FAILURE() << "one is loaded"; });
        sim.settle();
        frames(1);
        sim.advance(watched);
        // Lets the controls catch up with the simulated clock before the tap.
        frames(1);
        click("HouseAds/RewardedVideo/Close");
        sim.settle();
        // The close event alone does not call the reward callback; the manager does that in a
        // frame, so reading the count earlier would miss it.
        frames(3);
        EXPECT_FALSE(sim.house_ad());
        return rewards;
    }
};

TEST_F(HouseAdCloseTest, ARewardedVideoClosedBeforeItsCountdownGrantsNothing) {
    // Half a second short of the countdown. The close is still reported, but the rewarded event is
    // not, and the reward depends on that event.
    EXPECT_EQ(rewards_after(kShowSeconds - 0.5), 0);
    EXPECT_EQ(count(with_tag("HandleRewardedAdClosed event received")), 1u);
    EXPECT_EQ(count(with_tag("HandleRewardedAdRewarded event received")), 0u);
}

TEST_F(HouseAdCloseTest, AfterAVideoClosedEarlyTheNextRequestLoadsOneForTheRequestAfter) {
    ASSERT_EQ(rewards_after(kShowSeconds - 0.5), 0);
    // Counted after the early close, so the extra request below is due to the next show. That show
    // finds no video, runs the no-video callback before it returns and starts one load.
    const auto loads = requests_of(platform::AdFormat::kRewarded).size();
    int no_video = 0;
    ZumoAdsManager::ShowRewardedAd(
        engine, [] { ADD_FAILURE() << "nothing was shown"; }, [&] { ++no_video; });
    EXPECT_EQ(no_video, 1);
    EXPECT_EQ(requests_of(platform::AdFormat::kRewarded).size(), loads + 1);
    // Completes that load, so the second show has a video to play.
    sim.advance(kLatency);
    sim.settle();
    frames(1);
    int rewards = 0;
    ZumoAdsManager::ShowRewardedAd(
        engine, [&] { ++rewards; }, [] { ADD_FAILURE() << "the new video is loaded"; });
    sim.settle();
    frames(1);
    sim.advance(kShowSeconds);
    frames(1);
    click("HouseAds/RewardedVideo/Close");
    sim.settle();
    frames(3);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdCloseTest, ARewardedVideoWatchedToTheEndGrantsOnce) {
    EXPECT_EQ(rewards_after(kShowSeconds), 1);
    // More frames give a frame pass that failed to clear its pending reward the chance to grant it
    // twice.
    frames(5);
    EXPECT_EQ(count("Zumo Plugin:: AdMobManager:: Giving Reward"), 1u);
}

TEST_F(HouseAdCloseTest, AnInterstitialClosedByThePlayerIsFollowedByANewRequest) {
    ready_manager();
    ZumoAdsManager::ShowInterstitialAd(engine);
    sim.settle();
    frames(1);
    platform::SceneObject* close = engine.find("HouseAds/Interstitial/Close");
    ASSERT_NE(close, nullptr);
    // The control exists from the start but is hidden until the close delay is over; a tap before
    // that would fail in click.
    EXPECT_FALSE(close->active_in_hierarchy());
    sim.advance(sim.settings().interstitial_close_delay_seconds);
    frames(1);
    // Counted just before the tap, so the one added request comes from the close and not from the
    // show.
    const auto before = requests_of(platform::AdFormat::kInterstitial).size();
    click("HouseAds/Interstitial/Close");
    sim.settle();
    EXPECT_EQ(count(with_tag("HandleInterstitialAdClosed event received")), 1u);
    EXPECT_EQ(requests_of(platform::AdFormat::kInterstitial).size(), before + 1);
}

}  // namespace
}  // namespace ads_test
