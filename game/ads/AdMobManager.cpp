/*
 * Runs the game's interstitial, rewarded and banner ads through a single registered manager that
 * is kept across scene loads. Nothing is requested until initializeAds has led to OnInitSuccess,
 * which starts the first interstitial and rewarded loads. Each load releases the previous ad with
 * its subscriptions, creates a new one, subscribes to its events and only then requests content.
 * SDK events may arrive on other threads, so ad state is guarded by mutex_, and an earned reward
 * is only flagged there and paid out by on_frame. Locked methods call one another, so mutex_ has
 * to be recursive.
 */
#include "game/ads/AdMobManager.h"

#include <exception>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/screen.h"

namespace {

// Runs during static initialisation. The quoted names are separate from the C++ members, so
// renaming a member does not change the name its field is registered under.
const auto registration = platform::register_component<AdMobManager>("AdMobManager")
                              .field("interID", &AdMobManager::interID)
                              .field("bannerID", &AdMobManager::bannerID)
                              .field("BigBannerID", &AdMobManager::BigBannerID)
                              .field("rewardedID", &AdMobManager::rewardedID);

constexpr std::string_view kBannerRequestLine =
    "<color=red>===================Banner Request==================</color>";
constexpr std::string_view kLargeBannerRequestLine =
    "<color=red>===================Large Rectangele Banner Request==================</color>";

}  // namespace

// Null while no manager is registered, in which case log and write_line drop their text. It is
// atomic because SDK handlers may log while the frame thread sets or clears it.
std::atomic<platform::Log*> AdMobManager::log_target_{nullptr};

namespace {

// The first manager on an active object, depth first, that has not given way to another.
AdMobManager* find_manager(platform::SceneObject& object) {
    // An inactive object hides its whole subtree from the search, including children that are
    // themselves active.
    if (!object.active_self()) {
        return nullptr;
    }
    for (AdMobManager* manager : object.get_components<AdMobManager>()) {
        if (!manager->stood_down()) {
            return manager;
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        if (AdMobManager* found = find_manager(object.child(i))) {
            return found;
        }
    }
    return nullptr;
}

AdMobManager* find_manager(const platform::Scene& scene) {
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        if (AdMobManager* found = find_manager(scene.root(i))) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// Returns the registered manager or, failing that, looks in the current scene and then among the
// persistent objects. The result is null when neither holds a usable one, so callers must check
// it.
AdMobManager* AdMobManager::sharedManager(platform::Engine& engine) {
    if (AdMobManager* single = adManager.get()) {
        return single;
    }
    // A manager whose own creation has not come yet, e.g. later in the scene being started.
    AdMobManager* found = find_manager(engine.scenes().current());
    if (found == nullptr) {
        found = find_manager(engine.scenes().persistent());
    }
    if (found != nullptr) {
        // Registers the manager ahead of its own on_create, so the caller can use it at once. When
        // on_create comes, it finds itself already registered and changes nothing.
        found->become_single();
    }
    return found;
}

// Puts TAG in front of the message, whereas write_line passes its text on unchanged.
void AdMobManager::log(std::string_view msg) {
    if (platform::Log* target = log_target_.load()) {
        target->write(std::string(TAG) + std::string(msg));
    }
}

void AdMobManager::write_line(std::string_view line) {
    if (platform::Log* target = log_target_.load()) {
        target->write(line);
    }
}

// --- Life -------------------------------------------------------------------------------------

void AdMobManager::on_create() {
    // A second manager gives way to the registered one and has its whole object destroyed, not
    // just this component. The stood_down_ mark keeps find_manager from choosing it while it can
    // still be found.
    if (adManager && adManager.get() != this) {
        stood_down_ = true;
        engine().destroy(object());
        return;
    }
    become_single();
}

// Can be reached from both sharedManager and on_create, in either order; registered_ makes the
// second call do nothing.
void AdMobManager::become_single() {
    if (registered_) {
        return;
    }
    // Both services are looked up before anything is registered, so an exception here would leave
    // adManager and log_target_ as they were.
    sdk_ = &platform::AdSdk::of(engine());
    platform::Screen& screen = platform::Screen::of(engine());
    adManager = this;
    registered_ = true;
    log_target_.store(&engine().log());
    // Keeps the object through scene changes, and with it the loaded ads and the pending reward
    // callback.
    engine().keep_across_loads(object());
    screen.set_sleep_timeout(platform::Screen::kNeverSleep);
}

// Covers a manager that was registered but never went through on_destroy. After on_destroy
// registered_ is false, and nothing is done twice.
AdMobManager::~AdMobManager() {
    if (registered_) {
        callbacks_.close();
        log_target_.store(nullptr);
    }
}

void AdMobManager::on_destroy() {
    // First, and without the lock: waits for handlers that are running on the SDK's threads.
    callbacks_.close();
    // Taking the lock any earlier could deadlock: close() waits for running handlers, and handlers
    // such as OnInitSuccess need this mutex to finish.
    std::lock_guard lock(mutex_);
    release(interstitial, interstitial_subscriptions_);
    release(rewardedAd, rewarded_subscriptions_);
    release(bannerView, banner_subscriptions_);
    release(largeBannerView, large_banner_subscriptions_);
    // A manager that stood down was never registered, so it must not clear the log target that
    // belongs to the live one.
    if (registered_) {
        registered_ = false;
        log_target_.store(nullptr);
    }
}

// Pays out a reward that HandleUserEarnedReward flagged, so the game's callback runs in the frame
// loop and not on an SDK thread.
void AdMobManager::on_frame() {
    // A plain atomic read, so frames without a reward never wait for the mutex.
    if (!isRewarded.load()) {
        return;
    }
    Callback reward;
    {
        std::lock_guard lock(mutex_);
        // Tests and clears in one operation. ShowRewardedAd may have reset the flag since the
        // first check, and a reward must be paid only once.
        if (!isRewarded.exchange(false)) {
            return;
        }
        log("Giving Reward");
        // Takes a copy under the lock and calls it after the lock is released. The callback may
        // then call ShowRewardedAd, which replaces RewardHandle, without disturbing the function
        // that is running.
        reward = RewardHandle;
    }
    if (reward) {
        reward();
    }
    // Replaces the ad that has just paid out, so another can be ready for the next request.
    LoadRewardedAd();
}

// Sends npa as "0" with consent and "1" without. Consent is read when a request is built, so a
// change affects later loads and not ads already requested.
platform::AdRequest AdMobManager::build_request() const {
    platform::AdRequest request;
    request.add_extra("npa", consent ? "0" : "1");
    return request;
}

// --- Initialisation ---------------------------------------------------------------------------

void AdMobManager::initializeAds(bool personalised, Callback callBack) {
    std::lock_guard lock(mutex_);
    log("InitializationCalling");
    consent = personalised;
    // Wrapping ties the handler to callbacks_, which on_destroy closes before the manager goes
    // away. The caller's function runs after OnInitSuccess, when the first loads have already been
    // requested.
    sdk_->initialize(callbacks_.wrap(
        [this, callBack = std::move(callBack)](const platform::InitializationStatus&) {
            OnInitSuccess();
            if (callBack) {
                callBack();
            }
        }));
}

void AdMobManager::OnInitSuccess() {
    std::lock_guard lock(mutex_);
    log("Initialization Successful");
    // Must be set before the two loads below, since both return early while it is false.
    isInitialized.store(true);
    RequestInterstitialAd();
    LoadRewardedAd();
}

// --- Interstitial -----------------------------------------------------------------------------

void AdMobManager::RequestInterstitialAd() {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("InterstitialLoad! AdMob is Not Initialized yet.");
        return;
    }
    try {
        release(interstitial, interstitial_subscriptions_);
        interstitial = sdk_->create_interstitial(interID);
        auto& events = interstitial->events();
        // All handlers are attached before load() is called, so an event that comes quickly is not
        // missed.
        subscribe(
            events.loaded, [this](const platform::AdSender& s) { HandleOnInterstitialAdLoaded(s); },
            interstitial_subscriptions_);
        subscribe(
            events.failed_to_load,
            [this](const platform::AdSender& s, const platform::AdError& e) {
                HandleOnInterstitialAdFailedToLoad(s, e);
            },
            interstitial_subscriptions_);
        subscribe(
            events.opening,
            [this](const platform::AdSender& s) { HandleOnInterstitialAdOpened(s); },
            interstitial_subscriptions_);
        subscribe(
            events.closed, [this](const platform::AdSender& s) { HandleOnInterstitialAdClosed(s); },
            interstitial_subscriptions_);
        interstitial->load(build_request());
    } catch (const std::exception& e) {
        log(std::string("InterstitialAd Load Failed with errorr: ") + e.what());
    }
}

// Does more than answer: when no interstitial is ready it requests a new one and returns false, so
// a later call may succeed.
bool AdMobManager::isInterstitialAdAvailable() {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("isInterstitialAvailable! AdMob is Not Initialized yet.");
        return false;
    }
    if (interstitial && interstitial->is_loaded()) {
        return true;
    }
    RequestInterstitialAd();
    return false;
}

// Shows an ad only if one is ready. Otherwise the availability check has started a load, nothing
// appears, and the caller gets no sign of it beyond what is logged.
void AdMobManager::ShowInterstitialAd() {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("InterstitialShow! AdMob is Not Initialized yet.");
        return;
    }
    try {
        if (isInterstitialAdAvailable()) {
            interstitial->show();
        }
    } catch (const std::exception& e) {
        log(std::string("InterstitialShow Failed! ") + e.what());
    }
}

void AdMobManager::HandleOnInterstitialAdLoaded(const platform::AdSender&) {
    log("HandleInterstitialAdLoaded event received");
}

// Starts no new attempt itself. The next availability check or show call does that.
void AdMobManager::HandleOnInterstitialAdFailedToLoad(const platform::AdSender&,
                                                      const platform::AdError& error) {
    log("HandleFailedToReceiveInterstitialAd event received with message: " + error.message);
}

void AdMobManager::HandleOnInterstitialAdOpened(const platform::AdSender&) {
    log("HandleInterstitialAdOpened event received");
}

void AdMobManager::HandleOnInterstitialAdClosed(const platform::AdSender&) {
    std::lock_guard lock(mutex_);
    log("HandleInterstitialAdClosed event received");
    // Requests the successor as soon as the player closes the ad, so it can load before the next
    // show.
    RequestInterstitialAd();
}

// --- Rewarded video ---------------------------------------------------------------------------

void AdMobManager::LoadRewardedAd() {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("RewardedLoad! AdMob is Not Initialized yet.");
        return;
    }
    release(rewardedAd, rewarded_subscriptions_);
    rewardedAd = sdk_->create_rewarded(rewardedID);
    auto& events = rewardedAd->events();
    subscribe(
        events.loaded, [this](const platform::AdSender& s) { HandleRewardedAdLoaded(s); },
        rewarded_subscriptions_);
    subscribe(
        events.failed_to_load,
        [this](const platform::AdSender& s, const platform::AdError& e) {
            HandleRewardedAdFailedToLoad(s, e);
        },
        rewarded_subscriptions_);
    subscribe(
        events.opening, [this](const platform::AdSender& s) { HandleRewardedAdOpening(s); },
        rewarded_subscriptions_);
    subscribe(
        events.failed_to_show,
        [this](const platform::AdSender& s, const platform::AdError& e) {
            HandleRewardedAdFailedToShow(s, e);
        },
        rewarded_subscriptions_);
    subscribe(
        events.earned_reward,
        [this](const platform::AdSender& s, const platform::Reward& r) {
            HandleUserEarnedReward(s, r);
        },
        rewarded_subscriptions_);
    subscribe(
        events.closed, [this](const platform::AdSender& s) { HandleRewardedAdClosed(s); },
        rewarded_subscriptions_);
    rewardedAd->load(build_request());
}

// Unlike its interstitial counterpart this only reports and never starts a load.
bool AdMobManager::isRewardedAdAvailable() {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("RewaredAvailable! AdMob is Not Initialized yet.");
        return false;
    }
    return rewardedAd && rewardedAd->is_loaded();
}

void AdMobManager::ShowRewardedAd(Callback callBack) {
    // Clears a flag left over from an earlier ad, which would otherwise make on_frame pay out the
    // new callback before its ad was watched.
    isRewarded.store(false);
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        log("RewardedShow! AdMob is Not Initialized yet.");
        return;
    }
    try {
        if (isRewardedAdAvailable()) {
            // Stored before show(), because the reward event can arrive on another thread at any
            // time afterwards. If no ad is ready, the callback is not kept and only a load is
            // started.
            RewardHandle = std::move(callBack);
            rewardedAd->show();
        } else {
            LoadRewardedAd();
        }
    } catch (const std::exception& e) {
        log(std::string("RewardedVideoShow! ") + e.what());
    }
}

void AdMobManager::HandleRewardedAdLoaded(const platform::AdSender&) {
    log("HandleRewardedAdLoaded event received");
}

void AdMobManager::HandleRewardedAdFailedToLoad(const platform::AdSender&,
                                                const platform::AdError& error) {
    log("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void AdMobManager::HandleRewardedAdOpening(const platform::AdSender&) {
    log("HandleRewardedAdOpening event received");
}

void AdMobManager::HandleRewardedAdFailedToShow(const platform::AdSender&,
                                                const platform::AdError& error) {
    log("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

// Only logs. The next ad is loaded by on_frame after a reward, or by ShowRewardedAd when it finds
// none ready.
void AdMobManager::HandleRewardedAdClosed(const platform::AdSender&) {
    log("HandleRewardedAdClosed event received");
}

void AdMobManager::HandleUserEarnedReward(const platform::AdSender&, const platform::Reward&) {
    log("HandleRewardedAdRewarded event received");
    // The flag is all that is set here, as this may run on an SDK thread; on_frame does the rest.
    isRewarded.store(true);
}

// --- Banners ----------------------------------------------------------------------------------

AdMobManager::BannerSlot AdMobManager::banner_slot(Banner banner) {
    if (banner == Banner::kLarge) {
        return {.name = "LargeBanner",
                .request_line = kLargeBannerRequestLine,
                .ad_unit_id = BigBannerID,
                .view = largeBannerView,
                .status = largeBannerStatus,
                .subscriptions = large_banner_subscriptions_};
    }
    return {.name = "Banner",
            .request_line = kBannerRequestLine,
            .ad_unit_id = bannerID,
            .view = bannerView,
            .status = bannerStatus,
            .subscriptions = banner_subscriptions_};
}

void AdMobManager::ShowBannerAd(platform::BannerSize adSize,
                                platform::BannerPosition bannerPosition) {
    show_banner(Banner::kStandard, adSize, bannerPosition);
}

void AdMobManager::HideBannerAd() {
    hide_banner(Banner::kStandard);
}

void AdMobManager::ShowLargeBannerAd(platform::BannerSize adSize,
                                     platform::BannerPosition bannerPosition) {
    show_banner(Banner::kLarge, adSize, bannerPosition);
}

void AdMobManager::HideLargeBannerAd() {
    hide_banner(Banner::kLarge);
}

// Holds the lock across both calls, so no other thread can show a banner between them.
void AdMobManager::HideAllBannerAds() {
    std::lock_guard lock(mutex_);
    hide_banner(Banner::kStandard);
    hide_banner(Banner::kLarge);
}

void AdMobManager::show_banner(Banner banner, platform::BannerSize adSize,
                               platform::BannerPosition bannerPosition) {
    std::lock_guard lock(mutex_);
    BannerSlot s = banner_slot(banner);
    if (!isInitialized.load()) {
        log(std::string(s.name) + "Show! AdMob is Not Initialized yet.");
        return;
    }
    // Set before loading, because on_banner_loaded takes a banner down again if its status is
    // still Hiding from an earlier call.
    s.status = BannerStatus::Showing;
    load_banner(banner, adSize, bannerPosition);
}

// Builds a new view every time, even if one is on screen, since size and position are given when
// the banner is created.
void AdMobManager::load_banner(Banner banner, platform::BannerSize adSize,
                               platform::BannerPosition bannerPosition) {
    std::lock_guard lock(mutex_);
    BannerSlot s = banner_slot(banner);
    if (!isInitialized.load()) {
        log(std::string(s.name) + "Load! AdMob is Not Initialized yet.");
        return;
    }
    release(s.view, s.subscriptions);
    s.view = sdk_->create_banner(s.ad_unit_id, adSize, bannerPosition);
    auto& events = s.view->events();
    // The handlers capture which banner they belong to, not the slot, and look the slot up again
    // when the event arrives.
    subscribe(
        events.loaded, [this, banner](const platform::AdSender&) { on_banner_loaded(banner); },
        s.subscriptions);
    subscribe(
        events.failed_to_load,
        [this, banner](const platform::AdSender&, const platform::AdError& e) {
            on_banner_failed_to_load(banner, e);
        },
        s.subscriptions);
    subscribe(
        events.opening,
        [this, banner](const platform::AdSender&) { log_banner_event(banner, "Opened"); },
        s.subscriptions);
    subscribe(
        events.closed,
        [this, banner](const platform::AdSender&) { log_banner_event(banner, "Closed"); },
        s.subscriptions);
    s.view->load(build_request());
    write_line(s.request_line);
}

// Does nothing, and logs nothing, before initialisation. Afterwards it may be repeated freely: it
// releases what is there and leaves the status at Hiding.
void AdMobManager::hide_banner(Banner banner) {
    std::lock_guard lock(mutex_);
    if (!isInitialized.load()) {
        return;
    }
    BannerSlot s = banner_slot(banner);
    release(s.view, s.subscriptions);
    s.status = BannerStatus::Hiding;
}

void AdMobManager::on_banner_loaded(Banner banner) {
    std::lock_guard lock(mutex_);
    BannerSlot s = banner_slot(banner);
    log_banner_event(banner, "Loaded");
    // Catches a load that finishes after the banner was hidden: the status is already Hiding, so
    // the view is released instead of staying up.
    if (s.status == BannerStatus::Hiding) {
        hide_banner(banner);
        log("Handle" + std::string(s.name) + "AdHide Call Received");
    }
}

void AdMobManager::on_banner_failed_to_load(Banner banner, const platform::AdError& error) {
    log("HandleFailedToReceive" + std::string(banner_slot(banner).name) +
        "Ad event received with message: " + error.message);
}

// For the large banner and "Opened" the text is "HandleLargeBannerAdOpened event received", with
// TAG in front. It needs no lock, as it uses only the slot's constant name.
void AdMobManager::log_banner_event(Banner banner, std::string_view event) {
    log("Handle" + std::string(banner_slot(banner).name) + "Ad" + std::string(event) +
        " event received");
}

// Takes the same path as the loaded handler attached in load_banner, with the banner fixed to the
// standard one.
void AdMobManager::HandleOnBannerAdLoaded(const platform::AdSender&) {
    on_banner_loaded(Banner::kStandard);
}

void AdMobManager::HandleOnBannerAdFailedToLoad(const platform::AdSender&,
                                                const platform::AdError& error) {
    on_banner_failed_to_load(Banner::kStandard, error);
}

void AdMobManager::HandleOnBannerAdOpened(const platform::AdSender&) {
    log_banner_event(Banner::kStandard, "Opened");
}

void AdMobManager::HandleOnBannerAdClosed(const platform::AdSender&) {
    log_banner_event(Banner::kStandard, "Closed");
}

void AdMobManager::HandleOnLargeBannerAdLoaded(const platform::AdSender&) {
    on_banner_loaded(Banner::kLarge);
}

void AdMobManager::HandleOnLargeBannerAdFailedToLoad(const platform::AdSender&,
                                                     const platform::AdError& error) {
    on_banner_failed_to_load(Banner::kLarge, error);
}

void AdMobManager::HandleOnLargeBannerAdOpened(const platform::AdSender&) {
    log_banner_event(Banner::kLarge, "Opened");
}

void AdMobManager::HandleOnLargeBannerAdClosed(const platform::AdSender&) {
    log_banner_event(Banner::kLarge, "Closed");
}
