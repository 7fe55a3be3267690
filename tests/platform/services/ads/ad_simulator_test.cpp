// The ad simulator on a manual clock: latency, fill, house ads, banners, app-open ads, destroyed
// ads, and that every completion and event arrives on a worker thread.

#include "platform/services/ads/ad_simulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/status.h"

namespace platform {
namespace {

// Ads are created from a simulator, loaded and shown, and the events they raise are compared as
// lists of short strings. Most tests use these settings, where time moves only through advance(),
// so a test can stop just before a deadline and then step onto it. Events come from worker
// threads: advance() and settle() are called before the recorded list is read, and settle()
// delivers what is due without moving the clock. The watch() overloads connect an ad to a
// Recorder, which is locked because the test and the workers both use it. Subscribe before load()
// or show(), or early events are missed.
AdSimulatorSettings manual(double latency = 1.0, double fill = 1.0, double show = 2.0) {
    AdSimulatorSettings settings;
    settings.clock = AdClock::kManual;
    settings.latency_seconds = latency;
    settings.fill_rate = fill;
    settings.show_seconds = show;
    return settings;
}

// Every event an ad raised, in order, with the thread it arrived on.
class Recorder {
public:
    // Both vectors grow under the same lock, so an event and its thread share an index.
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can compare it without holding the lock while workers go on
    // adding.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Also true when nothing has been recorded, so check the events first for the answer to mean
    // something.
    bool all_off(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        for (const auto& t : threads_) {
            if (t == thread) {
                return false;
            }
        }
        return true;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
        threads_.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// The handlers keep a reference to the recorder, which must therefore still exist whenever the ad
// raises an event.
void watch(RewardedAd& ad, Recorder& out) {
    auto& e = ad.events();
    e.loaded.subscribe([&out](const AdSender&) { out.add("loaded"); });
    e.failed_to_load.subscribe(
        [&out](const AdSender&, const AdError& error) { out.add("failed: " + error.message); });
    e.opening.subscribe([&out](const AdSender&) { out.add("opening"); });
    e.failed_to_show.subscribe([&out](const AdSender&, const AdError& error) {
        out.add("failed to show: " + error.message);
    });
    e.earned_reward.subscribe([&out](const AdSender&, const Reward&) { out.add("reward"); });
    e.closed.subscribe([&out](const AdSender&) { out.add("closed"); });
}

// Uses the same strings as the rewarded overload, without a reward, since this ad type has no such
// event to subscribe to here.
void watch(InterstitialAd& ad, Recorder& out) {
    auto& e = ad.events();
    e.loaded.subscribe([&out](const AdSender&) { out.add("loaded"); });
    e.failed_to_load.subscribe(
        [&out](const AdSender&, const AdError& error) { out.add("failed: " + error.message); });
    e.opening.subscribe([&out](const AdSender&) { out.add("opening"); });
    e.failed_to_show.subscribe([&out](const AdSender&, const AdError& error) {
        out.add("failed to show: " + error.message);
    });
    e.closed.subscribe([&out](const AdSender&) { out.add("closed"); });
}

using Events = std::vector<std::string>;

TEST(AdSimulator, InitialisationCompletesAfterTheLatencyOnAWorkerThread) {
    AdSimulator sim(manual(0.5));
    std::atomic<int> completions{0};
    std::thread::id completed_on;
    sim.initialize([&](const InitializationStatus& status) {
        // Written before the atomic counter is raised, so a test thread that has read the count as
        // 1 also sees this id.
        completed_on = std::this_thread::get_id();
        EXPECT_FALSE(status.adapters.empty());
        ++completions;
    });
    // 0.49 s stays just short of the 0.5 s latency, and the next 0.01 s reaches it.
    sim.advance(0.49);
    EXPECT_EQ(completions, 0);
    sim.advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(completed_on, std::this_thread::get_id());
}

TEST(AdSimulator, ALoadFillsOrFailsWithNoFillAfterTheLatency) {
    struct Case {
        double fill;
        Events events;
        bool loaded;
    };
    // A fill rate of 1.0 fills and one of 0.0 fails, so neither case depends on the seed.
    for (const Case& c : {Case{1.0, {"loaded"}, true}, Case{0.0, {"failed: No fill."}, false}}) {
        SCOPED_TRACE(c.fill);
        AdSimulator sim(manual(1.0, c.fill));
        Recorder out;
        auto ad = sim.create_rewarded("unit-r");
        watch(*ad, out);
        ad->load(AdRequest().add_extra("npa", "1"));
        sim.advance(0.9);
        EXPECT_TRUE(out.events().empty());
        EXPECT_FALSE(ad->is_loaded());
        sim.advance(0.1);
        EXPECT_EQ(out.events(), c.events);
        EXPECT_EQ(ad->is_loaded(), c.loaded);
        // The test thread called advance(), yet the handlers must have run on another thread.
        EXPECT_TRUE(out.all_off(std::this_thread::get_id()));
    }
}

TEST(AdSimulator, WhichLoadsFillDependsOnlyOnTheSeed) {
    const auto outcomes = [](std::uint64_t seed) {
        // At a rate of 0.5 both outcomes can occur, so the order of hits and misses carries the
        // information.
        AdSimulatorSettings settings = manual(0.1, 0.5);
        settings.seed = seed;
        AdSimulator sim(settings);
        std::string pattern;
        for (int i = 0; i < 40; ++i) {
            auto ad = sim.create_interstitial("unit-i");
            ad->load(AdRequest());
            sim.advance(0.1);
            pattern += ad->is_loaded() ? '1' : '0';
        }
        return pattern;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    EXPECT_NE(first, outcomes(8));
    // A pattern of one repeated digit could match for the same seed without showing any choice, so
    // both digits must appear.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST(AdSimulator, ARequestIsRecordedWithItsExtras) {
    AdSimulator sim(manual());
    auto banner = sim.create_banner("unit-b", BannerSize::standard(), BannerPosition::kTop);
    banner->load(AdRequest().add_extra("npa", "0"));
    // Read without advancing the clock: the request is recorded at load(), not when the load
    // completes.
    const auto requests = sim.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].format, AdFormat::kBanner);
    EXPECT_EQ(requests[0].ad_unit_id, "unit-b");
    EXPECT_EQ(requests[0].extras, (std::map<std::string, std::string>{{"npa", "0"}}));
}

TEST(AdSimulator, AShownRewardedVideoGrantsItsRewardThenClosesItself) {
    AdSimulator sim(manual(1.0, 1.0, 2.0));
    Recorder out;
    auto ad = sim.create_rewarded("unit-r");
    watch(*ad, out);
    ad->load(AdRequest());
    sim.advance(1.0);
    // Drops "loaded", so the lists below start from the showing.
    out.clear();
    ad->show();
    // Showing uses up the loaded ad at once, before any event has been delivered.
    EXPECT_FALSE(ad->is_loaded());
    // Delivers "opening" with the clock standing still, which is why the countdown below is still
    // the full 2.0 s.
    sim.settle();
    EXPECT_EQ(out.events(), (Events{"opening"}));
    ASSERT_TRUE(sim.house_ad());
    EXPECT_EQ(sim.house_ad()->format, AdFormat::kRewarded);
    EXPECT_DOUBLE_EQ(sim.house_ad()->countdown_seconds, 2.0);
    // 2.0 - 1.5 leaves 0.5 on the countdown; the next half second ends it, granting the reward
    // before the close.
    sim.advance(1.5);
    EXPECT_DOUBLE_EQ(sim.house_ad()->countdown_seconds, 0.5);
    sim.advance(0.5);
    EXPECT_EQ(out.events(), (Events{"opening", "reward", "closed"}));
    EXPECT_FALSE(sim.house_ad());
}

TEST(AdSimulator, APlayerClosesARewardedVideoWithOrWithoutItsReward) {
    AdSimulatorSettings settings = manual(1.0, 1.0, 2.0);
    // With this off, the end of the countdown no longer closes the ad, so close_house_ad() has to.
    settings.close_shown_ads = false;
    struct Case {
        double watched;
        Events events;
    };
    // The show time is 2.0 s: closing after 1.0 s earns no reward, while watching all 2.0 s earns
    // it before the close.
    for (const Case& c :
         {Case{1.0, {"opening", "closed"}}, Case{2.0, {"opening", "reward", "closed"}}}) {
        SCOPED_TRACE(c.watched);
        AdSimulator sim(settings);
        Recorder out;
        auto ad = sim.create_rewarded("unit-r");
        watch(*ad, out);
        ad->load(AdRequest());
        sim.advance(1.0);
        out.clear();
        ad->show();
        sim.advance(c.watched);
        ASSERT_TRUE(sim.house_ad()) << "stays up until the player closes it";
        EXPECT_TRUE(sim.close_house_ad());
        sim.settle();
        EXPECT_EQ(out.events(), c.events);
        // The ad is already gone, so a second close reports false.
        EXPECT_FALSE(sim.close_house_ad());
    }
}

TEST(AdSimulator, OnlyOneFullScreenAdShowsAtATime) {
    AdSimulator sim(manual(1.0, 1.0, 2.0));
    Recorder first_out;
    Recorder second_out;
    auto first = sim.create_interstitial("unit-i");
    auto second = sim.create_rewarded("unit-r");
    watch(*first, first_out);
    watch(*second, second_out);
    first->load(AdRequest());
    second->load(AdRequest());
    sim.advance(1.0);
    first->show();
    // The first ad already holds the screen. The refused show arrives as an event and does not use
    // up the ad, which stays loaded for a later try.
    second->show();
    sim.settle();
    EXPECT_EQ(second_out.events(),
              (Events{"loaded", "failed to show: Another full-screen ad is showing."}));
    EXPECT_TRUE(second->is_loaded());
    sim.advance(2.0);
    EXPECT_EQ(first_out.events(), (Events{"loaded", "opening", "closed"}));
}

TEST(AdSimulator, ADestroyedAdRaisesNothingAndRefusesCalls) {
    AdSimulator sim(manual());
    Recorder out;
    auto ad = sim.create_interstitial("unit-i");
    watch(*ad, out);
    ad->load(AdRequest());
    EXPECT_EQ(sim.live_ads(AdFormat::kInterstitial), 1);
    ad->destroy();
    // Well past the 1.0 s latency, so the pending load would have completed by now if destroy()
    // had not dropped it.
    sim.advance(5.0);
    EXPECT_TRUE(out.events().empty());
    EXPECT_EQ(sim.live_ads(AdFormat::kInterstitial), 0);
    // Calls on a destroyed ad throw; they do not report through the failure events.
    EXPECT_THROW(ad->show(), AdSdkError);
    EXPECT_THROW(ad->load(AdRequest()), AdSdkError);
}

TEST(AdSimulator, ANewLoadAbandonsTheOneUnderWay) {
    AdSimulator sim(manual(1.0));
    Recorder out;
    auto ad = sim.create_interstitial("unit-i");
    watch(*ad, out);
    ad->load(AdRequest());
    sim.advance(0.5);
    // The first load was due at 1.0 s. This one starts at 0.5 and is due at 1.5, so nothing
    // arrives at 1.0 and a single "loaded" arrives at 1.5.
    ad->load(AdRequest());
    sim.advance(0.5);
    EXPECT_TRUE(out.events().empty());
    sim.advance(0.5);
    EXPECT_EQ(out.events(), (Events{"loaded"}));
}

TEST(AdSimulator, ABannerIsOnScreenFromItsLoadUntilItIsDestroyed) {
    AdSimulator sim(manual(1.0));
    Recorder out;
    auto banner = sim.create_banner("unit-b", BannerSize::standard(), BannerPosition::kTop);
    banner->events().opening.subscribe([&out](const AdSender&) { out.add("opening"); });
    banner->events().closed.subscribe([&out](const AdSender&) { out.add("closed"); });
    // A banner has no show step in this test: it appears as soon as its load completes.
    banner->load(AdRequest());
    EXPECT_TRUE(sim.banners().empty());
    sim.advance(1.0);
    const auto shown = sim.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size, BannerSize::standard());
    EXPECT_EQ(shown[0].position, BannerPosition::kTop);
    EXPECT_EQ(shown[0].ad_unit_id, "unit-b");
    // One tap raises both opening and closed, delivered by the settle() that follows.
    EXPECT_TRUE(sim.tap_banner(shown[0].ad_id));
    sim.settle();
    EXPECT_EQ(out.events(), (Events{"opening", "closed"}));
    // Releasing the pointer takes the banner off the screen, and its old id can no longer be
    // tapped.
    banner.reset();
    EXPECT_TRUE(sim.banners().empty());
    EXPECT_FALSE(sim.tap_banner(shown[0].ad_id));
}

TEST(AdSimulator, AnAppOpenAdIsHandedOverLoadedAndShowsOnce) {
    AdSimulator sim(manual(1.0, 1.0, 2.0));
    std::unique_ptr<AppOpenAd> ad;
    std::optional<AdError> error;
    std::mutex mutex;
    sim.load_app_open("unit-o", ScreenOrientation::kLandscapeLeft, AdRequest(),
                      [&](std::unique_ptr<AppOpenAd> loaded, std::optional<AdError> failed) {
                          std::lock_guard lock(mutex);
                          ad = std::move(loaded);
                          error = std::move(failed);
                      });
    sim.advance(1.0);
    ASSERT_TRUE(ad);
    EXPECT_FALSE(error);
    Recorder out;
    auto& e = ad->events();
    e.presented.subscribe([&out](const AdSender&) { out.add("presented"); });
    e.impression_recorded.subscribe([&out](const AdSender&) { out.add("impression"); });
    e.paid.subscribe([&out](const AdSender&, const AdValue& value) {
        // The expected "paid USD 0" depends on value being an integer type, since to_string would
        // print a floating-point zero with decimals.
        out.add("paid " + value.currency_code + " " + std::to_string(value.value));
    });
    e.dismissed.subscribe([&out](const AdSender&) { out.add("dismissed"); });
    e.failed_to_present.subscribe(
        [&out](const AdSender&, const AdError& failure) { out.add("failed: " + failure.message); });
    ad->show();
    sim.advance(2.0);
    EXPECT_EQ(out.events(), (Events{"presented", "impression", "paid USD 0", "dismissed"}));
    // A second show does not throw; it raises failed_to_present.
    ad->show();
    sim.settle();
    EXPECT_EQ(out.events().back(), "failed: The ad has already been shown.");
}

TEST(AdSimulator, AnAppOpenLoadWithoutFillHandsOverAnError) {
    AdSimulator sim(manual(1.0, 0.0));
    // Starts as true so that the false below proves the callback ran.
    bool got_ad = true;
    std::string message;
    sim.load_app_open("unit-o", ScreenOrientation::kLandscapeLeft, AdRequest(),
                      [&](std::unique_ptr<AppOpenAd> loaded, std::optional<AdError> failed) {
                          got_ad = loaded != nullptr;
                          message = failed ? failed->message : "";
                      });
    sim.advance(1.0);
    EXPECT_FALSE(got_ad);
    EXPECT_EQ(message, "No fill.");
}

TEST(AdSimulator, AFaultMadeForATestFailsTheNextCallOnly) {
    AdSimulator sim(manual());
    // The fault waits for the next matching call and is used up by it, so the second create at the
    // end succeeds.
    sim.fail_next(AdFormat::kInterstitial, AdCall::kCreate, "no memory for ads");
    // Caught by hand because the message has to be checked as well as the type.
    try {
        sim.create_interstitial("unit-i");
        ADD_FAILURE() << "expected the create to fail";
    } catch (const AdSdkError& e) {
        EXPECT_STREQ(e.what(), "no memory for ads");
    }
    // The failed create must not be counted as a live ad.
    EXPECT_EQ(sim.live_ads(AdFormat::kInterstitial), 0);
    EXPECT_NE(sim.create_interstitial("unit-i"), nullptr);
}

TEST(AdSimulator, TheWallClockDeliversWithoutBeingAdvanced) {
    AdSimulatorSettings settings;
    settings.clock = AdClock::kWall;
    // With no latency the load is due at once, so settle() alone is enough to deliver it.
    settings.latency_seconds = 0.0;
    settings.worker_threads = 3;
    AdSimulator sim(settings);
    Recorder out;
    auto ad = sim.create_interstitial("unit-i");
    watch(*ad, out);
    ad->load(AdRequest());
    sim.settle();
    EXPECT_EQ(out.events(), (Events{"loaded"}));
    // Advancing by hand is refused on the wall clock as a programming error.
    EXPECT_THROW(sim.advance(1.0), std::logic_error);
}

TEST(AdSimulator, BadSettingsAreRefusedByName) {
    struct Case {
        AdSimulatorSettings settings;
        std::string message;
    };
    // These cases start from the defaults and change one field each, so the message can be traced
    // to that field.
    AdSimulatorSettings latency;
    latency.latency_seconds = -1.0;
    AdSimulatorSettings fill;
    fill.fill_rate = 1.5;
    AdSimulatorSettings show;
    show.show_seconds = 1e9;
    AdSimulatorSettings workers;
    workers.worker_threads = 0;
    for (const Case& c : {Case{latency, "the ad latency must be 0 to 3600 seconds"},
                          Case{fill, "the ad fill rate must be 0 to 1"},
                          Case{show, "the ad show time must be 0 to 3600 seconds"},
                          Case{workers, "the ad simulator needs 1 to 16 worker threads, not 0"}}) {
        EXPECT_EQ(test_support::error_of(check_ad_simulator_settings(c.settings)), c.message);
        // The constructor applies the same limits and throws, so a caller that skips the check
        // cannot get a simulator with these settings.
        EXPECT_THROW(AdSimulator{c.settings}, std::invalid_argument);
    }
    EXPECT_TRUE(test_support::succeeded(check_ad_simulator_settings(AdSimulatorSettings{})));
}

}  // namespace
}  // namespace platform
