#pragma once

// The ad SDK the game ships with: a local simulator that serves house ads, offline.
//
// Initialisation and every load complete after a latency; a load fills with a set probability
// (0 never fills) and otherwise fails with "No fill.". A shown ad is a house ad on full screen,
// described by house_ad() and drawn over the game as UI (platform/adview): an interstitial with
// a close button that appears after interstitial_close_delay_seconds, an app-open ad with its
// close button, a rewarded video with a countdown of show_seconds after which the reward is
// granted, and a close button all along (closing early grants nothing). With close_shown_ads, a
// shown ad also closes itself after show_seconds, a rewarded video granting its reward first. A
// banner is on screen, at its size and position, from a successful load until it is destroyed
// (banners()). Only one full-screen ad shows at a time; showing another fails with "Another
// full-screen ad is showing.".
//
// Every completion and event is delivered on one of the simulator's worker threads. Events of
// one ad object arrive in order; with several workers, events of different ads may arrive at the
// same time. Which loads fill depends only on the seed and the order of the loads.
//
// Clocks: with AdClock::kEngine the simulator follows the engine's real time, advanced once a
// frame in step 7 (systems' animate), and waits there until every event that has come due has
// been delivered, those a call raised at once (a show, a close) included, which wait for it: a
// headless run is the same every time. With kManual a test moves time with advance(), which
// returns once everything due has been delivered, and settle() delivers what is due now. With
// kWall the workers follow the steady clock, as an interactive game does.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/services/ads/ad_sdk.h"

namespace platform {

class Engine;
class Log;

namespace detail {
struct AdSimulatorCore;
}

enum class AdClock { kEngine, kManual, kWall };

struct AdSimulatorSettings {
    // Seconds from initialize() or a load to its completion.
    double latency_seconds = 0.5;
    // The share of loads that fill, 0 to 1.
    double fill_rate = 1.0;
    // Seconds a shown ad stays up before it closes itself when close_shown_ads is set; the
    // countdown of a rewarded video before its reward either way.
    double show_seconds = 3.0;
    // Seconds from an interstitial's show until its close button appears.
    double interstitial_close_delay_seconds = 1.5;
    // Nobody taps a close button: shown ads close themselves (headless runs and tests).
    bool close_shown_ads = true;
    AdClock clock = AdClock::kEngine;
    int worker_threads = 1;
    std::uint64_t seed = 1;
};

inline constexpr double kMaxAdSeconds = 3600.0;
inline constexpr int kMaxAdWorkerThreads = 16;

// Fails with what is wrong with the settings, naming the setting.
Status check_ad_simulator_settings(const AdSimulatorSettings& settings);

// A load the simulator was asked for, with the extras of its request.
struct SimulatedRequest {
    AdFormat format = AdFormat::kInterstitial;
    std::uint64_t ad_id = 0;
    std::string ad_unit_id;
    std::map<std::string, std::string> extras;
};

struct ShownBanner {
    std::uint64_t ad_id = 0;
    std::string ad_unit_id;
    BannerSize size;
    BannerPosition position = BannerPosition::kTop;
};

// The full-screen house ad on screen.
struct HouseAd {
    AdFormat format = AdFormat::kInterstitial;
    std::uint64_t ad_id = 0;
    std::string ad_unit_id;
    // Rewarded videos: seconds of countdown left before the reward; 0 once it is granted.
    double countdown_seconds = 0.0;
    bool reward_granted = false;
    // Seconds until the close button appears; 0 once it is there.
    double close_in_seconds = 0.0;
};

// Simulator calls that tests can make fail with AdSdkError.
enum class AdCall { kCreate, kLoad, kShow };

class AdSimulator : public AdSdk {
public:
    // Throws std::invalid_argument naming a bad setting.
    explicit AdSimulator(AdSimulatorSettings settings = {});
    ~AdSimulator() override;
    AdSimulator(const AdSimulator&) = delete;
    AdSimulator& operator=(const AdSimulator&) = delete;

    const AdSimulatorSettings& settings() const { return settings_; }

    void initialize(InitializationCallback on_complete) override;
    std::unique_ptr<InterstitialAd> create_interstitial(std::string_view ad_unit_id) override;
    std::unique_ptr<RewardedAd> create_rewarded(std::string_view ad_unit_id) override;
    std::unique_ptr<BannerView> create_banner(std::string_view ad_unit_id, BannerSize size,
                                              BannerPosition position) override;
    void load_app_open(std::string_view ad_unit_id, ScreenOrientation orientation,
                       const AdRequest& request, AppOpenLoadCallback on_loaded) override;

    // --- Clock ------------------------------------------------------------------------------

    // Seconds since the simulator was made, on its clock.
    double now() const;
    // kManual and kEngine: moves the clock on by `seconds` (at least 0), stopping at each due
    // time on the way so that what an event schedules is timed from that event, and returns
    // once every event due by then has been delivered, those raised meanwhile included. Throws
    // std::logic_error on the wall clock.
    void advance(double seconds);
    // kManual and kEngine: moves the clock to `seconds` if that is later, as advance().
    void advance_to(double seconds);
    // Returns once nothing that is due is waiting or being delivered. Must not be called from a
    // handler of this simulator's events.
    void settle();

    // --- What is on screen ------------------------------------------------------------------

    // A full-screen ad whose object is destroyed while it shows stays up, raising no more
    // events, until it is closed (or closes itself).
    std::optional<HouseAd> house_ad() const;
    std::vector<ShownBanner> banners() const;
    // The player taps the house ad's close button. A rewarded video closed before its countdown
    // has run out grants no reward. Returns false when no house ad is showing or its close
    // button has not appeared yet.
    bool close_house_ad();
    // The player taps a shown banner, then comes back to the game: opening, then closed.
    // Returns false when no banner with that id is on screen.
    bool tap_banner(std::uint64_t ad_id);

    // --- For tests --------------------------------------------------------------------------

    std::vector<SimulatedRequest> requests() const;
    // Ads of `format` made and not yet destroyed.
    int live_ads(AdFormat format) const;
    // Events and completions delivered so far.
    std::uint64_t delivered() const;
    // From the next load on.
    void set_fill_rate(double fill_rate);
    // The next `call` for an ad of `format` throws AdSdkError(description) and changes nothing.
    void fail_next(AdFormat format, AdCall call, std::string description);

    // Where an exception thrown by a handler is reported; install_ad_simulator sets the
    // engine's log. Without one, such an exception is dropped.
    void set_error_log(Log* log);

    // Step 7 of a frame: follows the engine's real time with AdClock::kEngine.
    void animate(Engine& engine) override;

private:
    AdSimulatorSettings settings_;
    std::shared_ptr<detail::AdSimulatorCore> core_;
};

// Installs an AdSimulator with `settings` in `engine` (install_ad_sdk) and returns it.
AdSimulator& install_ad_simulator(Engine& engine, const AdSimulatorSettings& settings = {});

}  // namespace platform
