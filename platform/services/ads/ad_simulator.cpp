/*
 * Plays the part of an ad SDK without a network, with local house ads, a chosen fill rate and a
 * clock that can be driven by hand. Calls on the ad objects and on AdSimulator lock the core's
 * mutex, change the state of a SimAd and schedule a task. The task runs on a worker, checks under
 * the mutex that its work still applies, releases it and only then raises events. All ads share
 * one core, with its list of live ads, its recorded requests and the single full-screen
 * presentation. Settings are checked before the workers start, and the destructor stops the
 * workers.
 */
#include "platform/services/ads/ad_simulator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/ads/detail/ad_workers.h"

namespace platform {

namespace {

constexpr int kErrorNotReady = 1;
constexpr int kErrorAnotherAdShowing = 2;
constexpr int kErrorNoFill = 3;
// Ad ids start at 1, so no ad shares this strand.
constexpr std::uint64_t kInitializationStrand = 0;

const AdError kNoFill{kErrorNoFill, "No fill."};
const AdError kNotReady{kErrorNotReady, "The ad is not ready."};
// Shares its code with kNotReady; only the message tells the two cases apart.
const AdError kAlreadyShown{kErrorNotReady, "The ad has already been shown."};
const AdError kAnotherAdShowing{kErrorAnotherAdShowing, "Another full-screen ad is showing."};
const Reward kHouseReward{"reward", 1.0};
// House ads earn nothing.
const AdValue kHouseAdValue{"USD", 0};

// Both bounds are included. NaN and the infinities are refused, so later time and chance
// arithmetic works on finite numbers.
bool finite_in(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

Status check_ad_simulator_settings(const AdSimulatorSettings& settings) {
    const std::string limit = std::to_string(static_cast<int>(kMaxAdSeconds));
    if (!finite_in(settings.latency_seconds, 0.0, kMaxAdSeconds)) {
        return make_error("the ad latency must be 0 to " + limit + " seconds");
    }
    if (!finite_in(settings.fill_rate, 0.0, 1.0)) {
        return make_error("the ad fill rate must be 0 to 1");
    }
    if (!finite_in(settings.show_seconds, 0.0, kMaxAdSeconds)) {
        return make_error("the ad show time must be 0 to " + limit + " seconds");
    }
    if (!finite_in(settings.interstitial_close_delay_seconds, 0.0, kMaxAdSeconds)) {
        return make_error("the interstitial's close delay must be 0 to " + limit + " seconds");
    }
    if (settings.worker_threads < 1 || settings.worker_threads > kMaxAdWorkerThreads) {
        return make_error("the ad simulator needs 1 to " + std::to_string(kMaxAdWorkerThreads) +
                          " worker threads, not " + std::to_string(settings.worker_threads));
    }
    return {};
}

namespace detail {

namespace {

// A load moves an ad to kLoading and then to kLoaded or kFailed. Showing takes a full-screen ad
// from kLoaded to kShowing, and closing it to kUsed, after which it needs a new load before it can
// show again. A filled banner stays in kLoaded, and an app-open ad starts in kLoading because it
// has no load call of its own.
enum class Phase { kIdle, kLoading, kLoaded, kFailed, kShowing, kUsed };

// One ad object as the simulator sees it. Guarded by the core's mutex, but for the fields that
// never change after creation.
struct SimAd {
    AdFormat format = AdFormat::kInterstitial;
    std::uint64_t id = 0;
    std::string unit;
    BannerSize size;
    BannerPosition position = BannerPosition::kTop;
    // Set once, before the ad's first load or show; `events` for every format but app-open,
    // `full_screen` for interstitials and rewarded videos, `rewarded` for their rewards.
    std::shared_ptr<LoadableAdEvents> events;
    std::shared_ptr<FullScreenAdEvents> full_screen;
    std::shared_ptr<RewardedAd::Events> rewarded;
    std::shared_ptr<AppOpenAd::Events> app_open;

    Phase phase = Phase::kIdle;
    // Raised by each load, so that the completion of an earlier load can tell that it has been
    // overtaken.
    std::uint64_t load_generation = 0;
    // Set once and never cleared; from then on load and show throw, and deliver drops the ad's
    // events.
    bool destroyed = false;
    // Becomes true only for a banner whose load was filled.
    bool visible = false;

    AdSender sender() const { return {format, id, unit}; }
};

}  // namespace

// Held jointly by AdSimulator and by every ad object, so an ad object that outlives the simulator
// can still call destroy. Scheduled tasks capture the core by raw pointer or reference instead,
// which is why AdSimulator stops the workers before it lets go of its share.
struct AdSimulatorCore : std::enable_shared_from_this<AdSimulatorCore> {
    struct Presentation {
        std::shared_ptr<SimAd> ad;
        // Names this one showing, so that a countdown left over from an earlier showing is not
        // taken for the current one.
        std::uint64_t token = 0;
        // In seconds of the workers' clock, the same clock that close_in and house_ad subtract
        // from.
        double shown_at = 0.0;
        bool reward_granted = false;
    };

    explicit AdSimulatorCore(const AdSimulatorSettings& settings)
        : latency(settings.latency_seconds),
          show_seconds(settings.show_seconds),
          close_delay(settings.interstitial_close_delay_seconds),
          close_shown(settings.close_shown_ads),
          fill_rate(settings.fill_rate),
          random(settings.seed),
          workers(settings.clock, [this](std::string_view what) { report(what); }) {}

    void report(std::string_view what) {
        // Read atomically because handlers fail on worker threads while set_error_log may run on
        // another. Without a log the message is dropped.
        Log* target = error_log.load();
        if (target != nullptr) {
            target->write("ad simulator: an ad event handler threw: " + std::string(what));
        }
    }

    // --- Under the mutex ------------------------------------------------------------------

    void schedule(double delay, std::uint64_t strand, std::function<void()> run) {
        workers.schedule(delay, strand, std::move(run));
    }

    // Faults work once: the entry is erased before the throw, so the next call of the same kind
    // goes through. The text is moved out first because erasing the entry destroys it.
    void check_fault(AdFormat format, AdCall call) {
        const auto it = faults.find({format, call});
        if (it != faults.end()) {
            const std::string description = std::move(it->second);
            faults.erase(it);
            throw AdSdkError(description);
        }
    }

    void check_alive(const SimAd& ad, std::string_view call) const {
        if (ad.destroyed) {
            throw AdSdkError(std::string(ad_format_name(ad.format)) + " ad " +
                             std::to_string(ad.id) + ": " + std::string(call) + " after destroy");
        }
    }

    // The two ends are answered without drawing a number, so a rate of 0 or 1 leaves the random
    // sequence where it was. In between, each load draws once: at a rate of 0.3 a draw of 0.25
    // fills and a draw of 0.75 does not. The order of loads therefore matters for a repeatable
    // run.
    bool decide_fill() {
        if (fill_rate >= 1.0) {
            return true;
        }
        if (fill_rate <= 0.0) {
            return false;
        }
        return static_cast<double>(random.value()) < fill_rate;
    }

    // Drops only the list's reference; a running presentation or a scheduled task may still hold
    // the ad.
    void forget(const std::shared_ptr<SimAd>& ad) { std::erase(live, ad); }

    // --- Delivery, on a worker without the mutex ------------------------------------------

    // Runs `emit` unless the ad has been destroyed; counts it.
    template <typename F>
    void deliver(const std::shared_ptr<SimAd>& ad, F emit) {
        {
            // The lock covers the check alone. A handler may call load, show or destroy, and those
            // take this same mutex, so emitting under it would deadlock. A destroy on another
            // thread just after the check still lets this one event out.
            std::lock_guard lock(mutex);
            if (ad->destroyed) {
                return;
            }
        }
        // Counts the delivery even when nobody has subscribed to the event.
        ++events;
        emit(ad->sender());
    }

    void deliver_loaded(const std::shared_ptr<SimAd>& ad) {
        deliver(ad, [&](const AdSender& s) { ad->events->loaded.emit(s); });
    }

    void deliver_failed_to_load(const std::shared_ptr<SimAd>& ad, const AdError& error) {
        deliver(ad, [&](const AdSender& s) { ad->events->failed_to_load.emit(s, error); });
    }

    void deliver_opening(const std::shared_ptr<SimAd>& ad) {
        if (!ad->app_open) {
            deliver(ad, [&](const AdSender& s) { ad->events->opening.emit(s); });
            return;
        }
        // Each of the three events checks again whether the ad is destroyed, so a presented
        // handler that destroys the ad suppresses the other two.
        deliver(ad, [&](const AdSender& s) { ad->app_open->presented.emit(s); });
        deliver(ad, [&](const AdSender& s) { ad->app_open->impression_recorded.emit(s); });
        deliver(ad, [&](const AdSender& s) { ad->app_open->paid.emit(s, kHouseAdValue); });
    }

    // Banners are never shown.
    void deliver_failed_to_show(const std::shared_ptr<SimAd>& ad, const AdError& error) {
        deliver(ad, [&](const AdSender& s) {
            if (ad->app_open) {
                ad->app_open->failed_to_present.emit(s, error);
            } else {
                ad->full_screen->failed_to_show.emit(s, error);
            }
        });
    }

    void deliver_closed(const std::shared_ptr<SimAd>& ad) {
        deliver(ad, [&](const AdSender& s) {
            if (ad->app_open) {
                ad->app_open->dismissed.emit(s);
            } else {
                ad->events->closed.emit(s);
            }
        });
    }

    void deliver_reward(const std::shared_ptr<SimAd>& ad) {
        deliver(ad, [&](const AdSender& s) { ad->rewarded->earned_reward.emit(s, kHouseReward); });
    }

    // --- Operations of the ad objects, from any thread ------------------------------------

    std::shared_ptr<SimAd> create(AdFormat format, std::string_view unit, BannerSize size = {},
                                  BannerPosition position = BannerPosition::kTop) {
        std::lock_guard lock(mutex);
        // Comes before any change, so a create that is made to fail uses up no id and adds nothing
        // to the live list.
        check_fault(format, AdCall::kCreate);
        auto ad = std::make_shared<SimAd>();
        ad->format = format;
        ad->id = next_ad_id++;
        ad->unit = std::string(unit);
        ad->size = size;
        ad->position = position;
        live.push_back(ad);
        return ad;
    }

    // Starts a load, or replaces the one in flight. With a latency of 2 seconds and loads at 0 and
    // 1, the first task wakes at 2 holding generation 1, finds 2 in the ad and returns without an
    // event; the second reports at 3. A load that throws is not recorded among the requests.
    void load(const std::shared_ptr<SimAd>& ad, const AdRequest& request) {
        std::lock_guard lock(mutex);
        check_alive(*ad, "load");
        check_fault(ad->format, AdCall::kLoad);
        requests.push_back({ad->format, ad->id, ad->unit, request.extras()});
        ad->phase = Phase::kLoading;
        // A banner disappears as soon as it is reloaded and returns only if the new load is
        // filled.
        ad->visible = false;
        const std::uint64_t generation = ++ad->load_generation;
        // Decided at the call and carried into the task, so a later set_fill_rate does not change
        // a load already under way.
        const bool fill = decide_fill();
        schedule(latency, ad->id, [this, ad, generation, fill] {
            {
                std::lock_guard inner(mutex);
                // The ad may have been destroyed, reloaded or moved to another phase while the
                // latency ran.
                if (ad->destroyed || ad->load_generation != generation ||
                    ad->phase != Phase::kLoading) {
                    return;
                }
                ad->phase = fill ? Phase::kLoaded : Phase::kFailed;
                ad->visible = fill && ad->format == AdFormat::kBanner;
            }
            if (fill) {
                deliver_loaded(ad);
            } else {
                deliver_failed_to_load(ad, kNoFill);
            }
        });
    }

    bool is_loaded(const SimAd& ad) const {
        std::lock_guard lock(mutex);
        return !ad.destroyed && ad.phase == Phase::kLoaded;
    }

    // Misuse after destroy and injected faults throw at once. An ad that is not loaded, or a
    // screen already taken, is reported through the failed-to-show event instead. Even that goes
    // through a task, since raising it here would run the handler on the caller's thread with the
    // mutex held.
    void show(const std::shared_ptr<SimAd>& ad) {
        std::lock_guard lock(mutex);
        check_alive(*ad, "show");
        check_fault(ad->format, AdCall::kShow);
        if (ad->phase != Phase::kLoaded) {
            const AdError error = ad->phase == Phase::kShowing || ad->phase == Phase::kUsed
                                      ? kAlreadyShown
                                      : kNotReady;
            schedule(0.0, ad->id, [this, ad, error] { deliver_failed_to_show(ad, error); });
            return;
        }
        // One presentation serves all full-screen formats. The refused ad stays in kLoaded, so it
        // can be shown later without another load.
        if (presentation) {
            schedule(0.0, ad->id, [this, ad] { deliver_failed_to_show(ad, kAnotherAdShowing); });
            return;
        }
        ad->phase = Phase::kShowing;
        const std::uint64_t token = next_presentation++;
        presentation = Presentation{ad, token, workers.now(), false};
        schedule(0.0, ad->id, [this, ad] { deliver_opening(ad); });
        schedule(show_seconds, ad->id, [this, ad, token] { countdown_over(ad, token); });
    }

    // Runs when the show time is over. A rewarded video grants its reward here, and with
    // close_shown set any format is closed as well; otherwise the ad stays up until
    // close_house_ad.
    void countdown_over(const std::shared_ptr<SimAd>& ad, std::uint64_t token) {
        bool reward = false;
        bool close = false;
        {
            std::lock_guard lock(mutex);
            // If the player closed ad 1 early and another ad took the screen with token 2, the
            // countdown carrying token 1 ends here and neither rewards nor closes the newcomer.
            if (!presentation || presentation->token != token) {
                return;
            }
            if (ad->format == AdFormat::kRewarded) {
                presentation->reward_granted = true;
                reward = true;
            }
            if (close_shown) {
                presentation.reset();
                ad->phase = Phase::kUsed;
                close = true;
            }
        }
        // The decisions were copied into local flags under the lock, so both events go out without
        // it, with the reward ahead of the close.
        if (reward) {
            deliver_reward(ad);
        }
        if (close) {
            deliver_closed(ad);
        }
    }

    // Seconds until the player may close the ad, never negative. An interstitial shown at 10 with
    // a delay of 5 gives 3 at time 12 and 0 from 15 on. Other formats can be closed at once.
    double close_in(const Presentation& shown) const {
        if (shown.ad->format != AdFormat::kInterstitial) {
            return 0.0;
        }
        return std::max(0.0, shown.shown_at + close_delay - workers.now());
    }

    void destroy(const std::shared_ptr<SimAd>& ad) {
        std::lock_guard lock(mutex);
        // A second call does nothing, which lets the ad objects' destructors call destroy after
        // the game has already done so.
        if (ad->destroyed) {
            return;
        }
        ad->destroyed = true;
        ad->visible = false;
        // A full-screen ad on screen stays up until the player closes it, as a device's does:
        // the game replaces its rewarded video as soon as it has the reward, while the video
        // still shows. It raises no more events.
        forget(ad);
    }

    // These four never change after construction, so they are read without the mutex.
    const double latency;
    const double show_seconds;
    const double close_delay;
    const bool close_shown;

    mutable std::mutex mutex;  // taken before the workers' own lock, never after it
    double fill_rate;
    Random random;
    std::uint64_t next_ad_id = 1;
    std::uint64_t next_presentation = 1;
    // Ads that have not been destroyed, in the order they were added. App-open ads join only once
    // their load is filled.
    std::vector<std::shared_ptr<SimAd>> live;
    std::vector<SimulatedRequest> requests;
    // Empty when no full-screen ad is up. It holds a reference to its ad, so a shown ad survives
    // the destruction of the game's object.
    std::optional<Presentation> presentation;
    std::map<std::pair<AdFormat, AdCall>, std::string> faults;

    // Atomic because workers raise it after releasing the mutex. It includes initialisation
    // completions and app-open load results as well as ad events.
    std::atomic<std::uint64_t> events{0};
    std::atomic<Log*> error_log{nullptr};
    // Last, so that it is destroyed first; AdSimulator's destructor has stopped it already.
    AdWorkers workers;
};

}  // namespace detail

namespace {

using detail::AdSimulatorCore;
using detail::Phase;
using detail::SimAd;

// An interstitial or a rewarded video.
template <typename Interface>
class SimFullScreen final : public Interface {
public:
    SimFullScreen(std::shared_ptr<AdSimulatorCore> core, std::shared_ptr<SimAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {}
    // Dropping the object is enough to end its events; no separate destroy call is required.
    ~SimFullScreen() override { destroy(); }

    const std::string& ad_unit_id() const override { return ad_->unit; }
    void load(const AdRequest& request) override { core_->load(ad_, request); }
    bool is_loaded() const override { return core_->is_loaded(*ad_); }
    void show() override { core_->show(ad_); }
    void destroy() override { core_->destroy(ad_); }

private:
    std::shared_ptr<AdSimulatorCore> core_;
    std::shared_ptr<SimAd> ad_;
};

// Has no load of its own: load_app_open makes this object only when the load has been filled.
class SimAppOpen final : public AppOpenAd {
public:
    SimAppOpen(std::shared_ptr<AdSimulatorCore> core, std::shared_ptr<SimAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {}
    ~SimAppOpen() override { destroy(); }

    const std::string& ad_unit_id() const override { return ad_->unit; }
    void show() override { core_->show(ad_); }
    void destroy() override { core_->destroy(ad_); }

private:
    std::shared_ptr<AdSimulatorCore> core_;
    std::shared_ptr<SimAd> ad_;
};

class SimBanner final : public BannerView {
public:
    SimBanner(std::shared_ptr<AdSimulatorCore> core, std::shared_ptr<SimAd> ad)
        : core_(std::move(core)), ad_(std::move(ad)) {}
    ~SimBanner() override { destroy(); }

    const std::string& ad_unit_id() const override { return ad_->unit; }
    BannerSize size() const override { return ad_->size; }
    BannerPosition position() const override { return ad_->position; }
    void load(const AdRequest& request) override { core_->load(ad_, request); }
    void destroy() override { core_->destroy(ad_); }

private:
    std::shared_ptr<AdSimulatorCore> core_;
    std::shared_ptr<SimAd> ad_;
};

}  // namespace

AdSimulator::AdSimulator(AdSimulatorSettings settings) : settings_(settings) {
    if (const Status checked = check_ad_simulator_settings(settings_); !checked) {
        throw std::invalid_argument(checked.error());
    }
    core_ = std::make_shared<AdSimulatorCore>(settings_);
    // The threads start only when the core is completely built, since the tasks and the error
    // report reach into it.
    core_->workers.start(settings_.worker_threads);
}

AdSimulator::~AdSimulator() {
    // Stopped here and not left to the core's destructor, because ad objects still held by the
    // game can keep the core alive longer than the simulator.
    core_->workers.stop();
}

void AdSimulator::initialize(InitializationCallback on_complete) {
    AdSimulatorCore& core = *core_;
    std::lock_guard lock(core.mutex);
    core.schedule(core.latency, kInitializationStrand,
                  [&core, on_complete = std::move(on_complete)] {
                      // Runs without the mutex, so the callback may call the SDK again. The
                      // completion is counted even when the callback is empty.
                      ++core.events;
                      if (on_complete) {
                          on_complete(InitializationStatus{{{"house", true, "local house ads"}}});
                      }
                  });
}

std::unique_ptr<InterstitialAd> AdSimulator::create_interstitial(std::string_view ad_unit_id) {
    auto ad = core_->create(AdFormat::kInterstitial, ad_unit_id);
    auto made = std::make_unique<SimFullScreen<InterstitialAd>>(core_, ad);
    // The core raises events on the very object the game subscribes to. The link is made before
    // the ad is returned, so no load or show can find it missing.
    ad->full_screen = made->shared_events();
    ad->events = ad->full_screen;
    return made;
}

std::unique_ptr<RewardedAd> AdSimulator::create_rewarded(std::string_view ad_unit_id) {
    auto ad = core_->create(AdFormat::kRewarded, ad_unit_id);
    auto made = std::make_unique<SimFullScreen<RewardedAd>>(core_, ad);
    // One events object seen through three pointers: the rewarded part for the reward, the
    // full-screen part for failures to show and the loadable part for the rest.
    ad->rewarded = made->shared_events();
    ad->full_screen = ad->rewarded;
    ad->events = ad->rewarded;
    return made;
}

std::unique_ptr<BannerView> AdSimulator::create_banner(std::string_view ad_unit_id, BannerSize size,
                                                       BannerPosition position) {
    auto ad = core_->create(AdFormat::kBanner, ad_unit_id, size, position);
    auto made = std::make_unique<SimBanner>(core_, ad);
    ad->events = made->shared_events();
    return made;
}

// Builds its record here and not through create, because the ad must not count as live until it is
// filled. The orientation has no effect. An injected fault throws at the call, while a missing
// fill arrives later through on_loaded.
void AdSimulator::load_app_open(std::string_view ad_unit_id, ScreenOrientation /*orientation*/,
                                const AdRequest& request, AppOpenLoadCallback on_loaded) {
    AdSimulatorCore& core = *core_;
    std::lock_guard lock(core.mutex);
    core.check_fault(AdFormat::kAppOpen, AdCall::kLoad);
    auto ad = std::make_shared<SimAd>();
    ad->format = AdFormat::kAppOpen;
    ad->id = core.next_ad_id++;
    ad->unit = std::string(ad_unit_id);
    ad->phase = Phase::kLoading;
    core.requests.push_back({ad->format, ad->id, ad->unit, request.extras()});
    const bool fill = core.decide_fill();
    core.schedule(core.latency, ad->id, [&core, ad, fill, on_loaded = std::move(on_loaded)] {
        std::unique_ptr<AppOpenAd> made;
        if (fill) {
            auto wrapper = std::make_unique<SimAppOpen>(core.shared_from_this(), ad);
            // Held only to the end of this block. If the callback discards the ad, the destructor
            // calls destroy, which takes the same mutex. With an empty callback the ad is likewise
            // destroyed when the task ends.
            std::lock_guard inner(core.mutex);
            ad->app_open = wrapper->shared_events();
            ad->phase = Phase::kLoaded;
            core.live.push_back(ad);
            made = std::move(wrapper);
        }
        ++core.events;
        if (on_loaded) {
            if (made) {
                on_loaded(std::move(made), std::nullopt);
            } else {
                on_loaded(nullptr, kNoFill);
            }
        }
    });
}

double AdSimulator::now() const {
    return core_->workers.now();
}

void AdSimulator::advance(double seconds) {
    // Refuses NaN and infinity as well as negative steps, so this call cannot move time backwards.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        throw std::invalid_argument("AdSimulator::advance: expected 0 seconds or more");
    }
    advance_to(core_->workers.now() + seconds);
}

void AdSimulator::advance_to(double seconds) {
    if (settings_.clock == AdClock::kWall) {
        throw std::logic_error("AdSimulator: the wall clock cannot be advanced");
    }
    core_->workers.advance_to(seconds);
}

void AdSimulator::settle() {
    core_->workers.settle();
}

std::optional<HouseAd> AdSimulator::house_ad() const {
    std::lock_guard lock(core_->mutex);
    const auto& shown = core_->presentation;
    if (!shown) {
        return std::nullopt;
    }
    HouseAd ad{shown->ad->format,     shown->ad->id,          shown->ad->unit, 0.0,
               shown->reward_granted, core_->close_in(*shown)};
    // Only a rewarded video still owing its reward has a countdown. With 30 seconds to show, shown
    // at 100, it reads 18 at time 112; in the other cases the field stays 0.
    if (ad.format == AdFormat::kRewarded && !shown->reward_granted) {
        ad.countdown_seconds =
            std::max(0.0, shown->shown_at + core_->show_seconds - core_->workers.now());
    }
    return ad;
}

// Returns copies in creation order, so the caller can draw them without holding the lock.
std::vector<ShownBanner> AdSimulator::banners() const {
    std::lock_guard lock(core_->mutex);
    std::vector<ShownBanner> out;
    for (const auto& ad : core_->live) {
        if (ad->format == AdFormat::kBanner && ad->visible) {
            out.push_back({ad->id, ad->unit, ad->size, ad->position});
        }
    }
    return out;
}

// Plays the player's tap on the close button. Returns false when nothing is shown or an
// interstitial's delay is still running. A rewarded video closed before its countdown ends earns
// nothing, because countdown_over no longer finds its token.
bool AdSimulator::close_house_ad() {
    AdSimulatorCore& core = *core_;
    std::lock_guard lock(core.mutex);
    if (!core.presentation || core.close_in(*core.presentation) > 0.0) {
        return false;
    }
    // Copied before the reset, which may release the last other reference to an ad the game has
    // already destroyed.
    std::shared_ptr<SimAd> ad = core.presentation->ad;
    // The screen is free from here on, so another ad can be shown even before the closed event has
    // been delivered.
    core.presentation.reset();
    ad->phase = Phase::kUsed;
    core.schedule(0.0, ad->id, [&core, ad] { core.deliver_closed(ad); });
    return true;
}

bool AdSimulator::tap_banner(std::uint64_t ad_id) {
    AdSimulatorCore& core = *core_;
    std::lock_guard lock(core.mutex);
    for (const auto& ad : core.live) {
        if (ad->id == ad_id && ad->format == AdFormat::kBanner && ad->visible) {
            // Both events belong to one task, so closed always follows opening. If the opening
            // handler destroys the banner, closed is not raised.
            core.schedule(0.0, ad->id, [&core, ad] {
                core.deliver_opening(ad);
                core.deliver_closed(ad);
            });
            return true;
        }
    }
    return false;
}

std::vector<SimulatedRequest> AdSimulator::requests() const {
    std::lock_guard lock(core_->mutex);
    return core_->requests;
}

// An ad that has been shown and closed still counts until it is destroyed.
int AdSimulator::live_ads(AdFormat format) const {
    std::lock_guard lock(core_->mutex);
    return static_cast<int>(
        std::count_if(core_->live.begin(), core_->live.end(),
                      [format](const auto& ad) { return ad->format == format; }));
}

std::uint64_t AdSimulator::delivered() const {
    return core_->events.load();
}

void AdSimulator::set_fill_rate(double fill_rate) {
    if (!finite_in(fill_rate, 0.0, 1.0)) {
        throw std::invalid_argument("the ad fill rate must be 0 to 1");
    }
    std::lock_guard lock(core_->mutex);
    core_->fill_rate = fill_rate;
}

void AdSimulator::fail_next(AdFormat format, AdCall call, std::string description) {
    std::lock_guard lock(core_->mutex);
    // A second fault for the same format and call replaces the one still waiting.
    core_->faults[{format, call}] = std::move(description);
}

void AdSimulator::set_error_log(Log* log) {
    // Only the pointer is kept, so the log must stay alive while it is set; null turns reporting
    // off.
    core_->error_log.store(log);
}

void AdSimulator::animate(Engine& engine) {
    // Only the engine clock follows the frames. It moves to the engine's absolute real time, so a
    // skipped frame loses no time.
    if (settings_.clock == AdClock::kEngine) {
        advance_to(engine.time().real_time());
    }
}

AdSimulator& install_ad_simulator(Engine& engine, const AdSimulatorSettings& settings) {
    auto simulator = std::make_unique<AdSimulator>(settings);
    simulator->set_error_log(&engine.log());
    // install_ad_sdk returns the object it was given, which makes the downcast valid. If the
    // engine already has an SDK it throws, and the new simulator is destroyed.
    return static_cast<AdSimulator&>(install_ad_sdk(engine, std::move(simulator)));
}

}  // namespace platform
