#pragma once

// Shows one app-open ad per run: loads it before the first frame of its scene, shows it as soon
// as that load succeeds and raises `appOpenAdShown` once the ad has been dismissed or has failed
// to present, which is what lets the menu and the gameplay screens show banners. It works
// without the ad facade and the ad network manager.
//
// One instance per run, kept across scene loads; a later one destroys its own scene object.
// There is exactly one load per run, and no reload.
//
// Threads. The load completion and the ad's events arrive on the SDK's worker threads; they
// change only this manager's fields, under its lock, and call the SDK. `appOpenAdShown` is
// written there and read on the main thread. The handlers are wrapped in a CallbackScope closed
// before the manager goes away.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/GameSettings.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/ads/ad_sdk.h"
#include "platform/services/ads/callback_scope.h"

namespace platform {
class Log;
}

class AppOpenAdManager : public platform::Component {
public:
    // The single manager, or nullptr. Main thread.
    static AppOpenAdManager* Instance() { return instance.get(); }

    // An ad is held: loaded and not yet dismissed.
    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();
    // "ZumoPlugin:: " + msg to the platform log; any thread.
    void Debugger(std::string_view msg) const;

    // On the SDK's threads.
    void HandleAdDidDismissFullScreenContent(const platform::AdSender& sender);
    void HandleAdFailedToPresentFullScreenContent(const platform::AdSender& sender,
                                                  const platform::AdError& error);
    void HandleAdDidPresentFullScreenContent(const platform::AdSender& sender);
    void HandleAdDidRecordImpression(const platform::AdSender& sender);
    void HandlePaidEvent(const platform::AdSender& sender, const platform::AdValue& adValue);

    void on_create() override;
    void on_first_frame() override;
    void on_destroy() override;

    std::string AppOpenID{GameSettings::kAppOpenAdUnitId};
    // Main thread only.
    static inline platform::Handle<AppOpenAdManager> instance;
    // Changed under the manager's lock.
    std::unique_ptr<platform::AppOpenAd> ad;
    bool isShowingAd = false;
    // Safe to read on the main thread while an SDK thread sets it.
    std::atomic<bool> appOpenAdShown{false};
    bool firstRunOnly = true;

private:
    void OnAdLoadCompleted(std::unique_ptr<platform::AppOpenAd> loaded,
                           std::optional<platform::AdError> error);
    void release_ad();

    mutable std::recursive_mutex mutex_;
    platform::CallbackScope callbacks_;
    platform::AdSdk* sdk_ = nullptr;
    platform::Log* log_ = nullptr;
    std::vector<std::function<void()>> subscriptions_;
};
