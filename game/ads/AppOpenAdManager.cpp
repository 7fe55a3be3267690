/*
 * Loads an app-open ad and shows it as soon as the first load succeeds. The first frame claims the
 * single slot and starts the load; its completion arrives on an SDK thread, stores the ad and goes
 * straight on to show it. The ad's events then move the state along: presentation sets
 * isShowingAd, while dismissal or a failed presentation releases the ad and raises appOpenAdShown.
 * The ad, its subscriptions and the flags share one recursive mutex, because these steps call each
 * other with the lock already held.
 */
#include "game/ads/AppOpenAdManager.h"

#include <string>

#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

const auto registration = platform::register_component<AppOpenAdManager>("AppOpenAdManager")
                              .field("AppOpenID", &AppOpenAdManager::AppOpenID)
                              .operation("LoadAd", &AppOpenAdManager::LoadAd)
                              .operation("ShowAdIfAvailable", &AppOpenAdManager::ShowAdIfAvailable);

// "ConsentValue" 2 is the stored consent to personalised ads.
constexpr int kPersonalisedAdsConsent = 2;

}  // namespace

void AppOpenAdManager::on_create() {
    log_ = &engine().log();
}

void AppOpenAdManager::Debugger(std::string_view msg) const {
    if (log_ != nullptr) {
        log_->write("ZumoPlugin:: " + std::string(msg));
    }
}

bool AppOpenAdManager::IsAdAvailable() const {
    std::lock_guard lock(mutex_);
    return ad != nullptr;
}

// A second manager destroys its object and returns before LoadAd, so it requests no ad and leaves
// `instance` alone.
void AppOpenAdManager::on_first_frame() {
    if (instance && instance.get() != this) {
        engine().destroy(object());
        return;
    }
    sdk_ = &platform::AdSdk::of(engine());
    instance = this;
    engine().keep_across_loads(object());
    LoadAd();
}

// Holding the lock while closing could deadlock: close would wait for a handler that is itself
// waiting for the mutex.
void AppOpenAdManager::on_destroy() {
    // First, and without the lock: waits for handlers running on the SDK's threads.
    callbacks_.close();
    std::lock_guard lock(mutex_);
    release_ad();
}

void AppOpenAdManager::LoadAd() {
    // LoadAd is also a registered operation, so it can run before on_first_frame has set sdk_.
    if (sdk_ == nullptr) {
        sdk_ = &platform::AdSdk::of(engine());
    }
    const int consent = engine().store().get_int(keys::ConsentValue, 0);
    platform::AdRequest request;
    // A stored 2 sends npa "0"; any other value, including the default 0 when nothing is stored,
    // sends "1".
    request.add_extra("npa", consent == kPersonalisedAdsConsent ? "0" : "1");
    sdk_->load_app_open(AppOpenID, platform::ScreenOrientation::kLandscapeLeft, request,
                        callbacks_.wrap([this](std::unique_ptr<platform::AppOpenAd> loaded,
                                               std::optional<platform::AdError> error) {
                            OnAdLoadCompleted(std::move(loaded), std::move(error));
                        }));
}

void AppOpenAdManager::OnAdLoadCompleted(std::unique_ptr<platform::AppOpenAd> loaded,
                                         std::optional<platform::AdError> error) {
    std::lock_guard lock(mutex_);
    // A failed load leaves firstRunOnly set and any ad already held in place, so a later
    // successful load still shows itself.
    if (error || !loaded) {
        Debugger("Failed to load the ad. (reason: " + (error ? error->message : std::string()) +
                 ")");
        return;
    }
    Debugger("AdLoaded Successfully");
    release_ad();
    ad = std::move(loaded);
    // Only the first successful load shows its ad by itself; ads from later loads wait for a call
    // to ShowAdIfAvailable.
    if (firstRunOnly) {
        firstRunOnly = false;
        ShowAdIfAvailable();
    }
}

void AppOpenAdManager::ShowAdIfAvailable() {
    std::lock_guard lock(mutex_);
    // The log line tells the two refusals apart: "False" means no ad is held, "True" means one is
    // held but already on screen.
    if (!ad || isShowingAd) {
        Debugger(std::string("IsAdAvailable: ") + (ad ? "True" : "False"));
        return;
    }
    Debugger("Functions Registered");
    // isShowingAd is set only by the presented event, so a second call before it gets here with
    // the same ad. Dropping the earlier subscriptions keeps each handler from running twice.
    for (const auto& undo : subscriptions_) {
        undo();
    }
    subscriptions_.clear();
    auto& events = ad->events();
    const auto add = [this](auto& event, auto handler) {
        const auto id = event.subscribe(callbacks_.wrap(std::move(handler)));
        subscriptions_.push_back([&event, id] { event.unsubscribe(id); });
    };
    add(events.dismissed,
        [this](const platform::AdSender& s) { HandleAdDidDismissFullScreenContent(s); });
    add(events.failed_to_present, [this](const platform::AdSender& s, const platform::AdError& e) {
        HandleAdFailedToPresentFullScreenContent(s, e);
    });
    add(events.presented,
        [this](const platform::AdSender& s) { HandleAdDidPresentFullScreenContent(s); });
    add(events.impression_recorded,
        [this](const platform::AdSender& s) { HandleAdDidRecordImpression(s); });
    add(events.paid,
        [this](const platform::AdSender& s, const platform::AdValue& v) { HandlePaidEvent(s, v); });
    Debugger("Show Ad Successfully Called");
    ad->show();
}

// The undo functions hold references to events inside the ad, so they must run before it is
// destroyed. With no ad held this does nothing harmful, so callers need not check.
void AppOpenAdManager::release_ad() {
    for (const auto& undo : subscriptions_) {
        undo();
    }
    subscriptions_.clear();
    if (ad) {
        ad->destroy();
        ad.reset();
    }
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent(const platform::AdSender&) {
    std::lock_guard lock(mutex_);
    Debugger("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression(const platform::AdSender&) {
    Debugger("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const platform::AdSender&,
                                       const platform::AdValue& adValue) {
    Debugger("Received paid event. (currency: " + adValue.currency_code +
             ", value: " + std::to_string(adValue.value));
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent(const platform::AdSender&) {
    std::lock_guard lock(mutex_);
    Debugger("Closed app open ad");
    release_ad();
    isShowingAd = false;
    appOpenAdShown.store(true);
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const platform::AdSender&,
                                                                const platform::AdError& error) {
    std::lock_guard lock(mutex_);
    Debugger("Failed to present the ad (reason: " + error.message + ")");
    appOpenAdShown.store(true);
    release_ad();
}
