#pragma once

// The one component that talks to the ad network: it initialises the ad SDK once, keeps an
// interstitial and a rewarded video loaded, shows them on request and carries the standard and
// the large banner. The rest of the game reaches it through ZumoAdsManager.
//
// One instance per run: the first manager created (or found by sharedManager) becomes
// `adManager`, survives scene loads and keeps the screen awake; a later one destroys its own
// scene object.
//
// Threads. Operations are called on the main thread. The SDK's completion and event handlers
// arrive on its worker threads; they only log, set this manager's flags and slots and call the
// SDK again. Both sides take the manager's lock, so a slot (an ad object, its subscriptions, a
// banner status) is never changed by two threads at once. An earned reward reaches game code
// only through on_frame, on the main thread, via `isRewarded`. Handlers are wrapped in a
// CallbackScope that is closed before the manager goes away.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/BannerStatus.h"
#include "game/ads/GameSettings.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/ads/ad_sdk.h"
#include "platform/services/ads/callback_scope.h"

namespace platform {
class Engine;
class Log;
}  // namespace platform

class AdMobManager : public platform::Component {
public:
    using Callback = std::function<void()>;

    static constexpr std::string_view TAG = "Zumo Plugin:: AdMobManager:: ";

    // The single manager. When there is none yet, the first manager on an active object of
    // `engine`'s loaded scenes becomes it, even before its own creation hook has run; nullptr
    // when there is none there either.
    static AdMobManager* sharedManager(platform::Engine& engine);
    // This manager found another one serving and destroyed its own object.
    bool stood_down() const { return stood_down_; }
    bool IsInitialized() const { return isInitialized.load(); }
    // TAG + msg to the platform log of the single manager's engine; any thread.
    static void log(std::string_view msg);
    // `line` unchanged to the same log; nothing when there is no manager. Any thread.
    static void write_line(std::string_view line);

    // Asks the SDK to initialise; `callBack` runs on the SDK's thread once it has.
    void initializeAds(bool personalised, Callback callBack);
    // Starts a new interstitial load when none is loaded (and answers false).
    bool isInterstitialAdAvailable();
    void ShowInterstitialAd();
    void LoadRewardedAd();
    bool isRewardedAdAvailable();
    // `callBack` runs on the main thread, a frame or more after the player earned the reward.
    void ShowRewardedAd(Callback callBack);

    void ShowBannerAd(platform::BannerSize adSize, platform::BannerPosition bannerPosition);
    void HideBannerAd();
    void ShowLargeBannerAd(platform::BannerSize adSize, platform::BannerPosition bannerPosition);
    void HideLargeBannerAd();
    void HideAllBannerAds();

    // SDK event handlers, on the SDK's threads.
    void HandleOnInterstitialAdLoaded(const platform::AdSender& sender);
    void HandleOnInterstitialAdFailedToLoad(const platform::AdSender& sender,
                                            const platform::AdError& error);
    void HandleOnInterstitialAdOpened(const platform::AdSender& sender);
    void HandleOnInterstitialAdClosed(const platform::AdSender& sender);
    void HandleRewardedAdLoaded(const platform::AdSender& sender);
    void HandleRewardedAdFailedToLoad(const platform::AdSender& sender,
                                      const platform::AdError& error);
    void HandleRewardedAdOpening(const platform::AdSender& sender);
    void HandleRewardedAdFailedToShow(const platform::AdSender& sender,
                                      const platform::AdError& error);
    void HandleRewardedAdClosed(const platform::AdSender& sender);
    void HandleUserEarnedReward(const platform::AdSender& sender, const platform::Reward& reward);
    void HandleOnBannerAdLoaded(const platform::AdSender& sender);
    void HandleOnBannerAdFailedToLoad(const platform::AdSender& sender,
                                      const platform::AdError& error);
    void HandleOnBannerAdOpened(const platform::AdSender& sender);
    void HandleOnBannerAdClosed(const platform::AdSender& sender);
    void HandleOnLargeBannerAdLoaded(const platform::AdSender& sender);
    void HandleOnLargeBannerAdFailedToLoad(const platform::AdSender& sender,
                                           const platform::AdError& error);
    void HandleOnLargeBannerAdOpened(const platform::AdSender& sender);
    void HandleOnLargeBannerAdClosed(const platform::AdSender& sender);

    // A manager taken by sharedManager whose object went before its creation hook ran gets no
    // on_destroy; this lets go of the log all the same.
    ~AdMobManager() override;

    void on_create() override;
    // The reward hand-off; runs whatever the time scale.
    void on_frame() override;
    void on_destroy() override;

    // Main thread only.
    static inline platform::Handle<AdMobManager> adManager;
    // The reward callback of the rewarded video shown last; main thread only; never cleared.
    Callback RewardHandle;
    std::string interID{GameSettings::kInterstitialAdUnitId};
    std::string bannerID{GameSettings::kBannerAdUnitId};
    std::string BigBannerID{GameSettings::kLargeBannerAdUnitId};
    std::string rewardedID{GameSettings::kRewardedAdUnitId};
    // The ad objects and banner statuses are changed under the manager's lock; read them from
    // another thread only once the SDK is quiet.
    std::unique_ptr<platform::InterstitialAd> interstitial;
    std::unique_ptr<platform::BannerView> bannerView;
    std::unique_ptr<platform::BannerView> largeBannerView;
    std::unique_ptr<platform::RewardedAd> rewardedAd;
    BannerStatus bannerStatus = BannerStatus::Showing;
    BannerStatus largeBannerStatus = BannerStatus::Showing;
    bool consent = false;
    // Set by the SDK's completion, on its thread; never cleared.
    std::atomic<bool> isInitialized{false};
    // Set by the reward handler on the SDK's thread, cleared on the main thread.
    std::atomic<bool> isRewarded{false};

private:
    // Undo functions of one ad object's subscriptions.
    using Subscriptions = std::vector<std::function<void()>>;

    // Takes the single slot, keeps the object across loads and the screen awake; once.
    void become_single();
    void OnInitSuccess();
    void RequestInterstitialAd();
    platform::AdRequest build_request() const;

    // The standard and the large banner go one way, each with its own ad unit, view, status and
    // subscriptions; the log names them "Banner" and "LargeBanner".
    enum class Banner { kStandard, kLarge };
    struct BannerSlot {
        std::string_view name;
        std::string_view request_line;
        const std::string& ad_unit_id;
        std::unique_ptr<platform::BannerView>& view;
        BannerStatus& status;
        Subscriptions& subscriptions;
    };
    BannerSlot banner_slot(Banner banner);
    void show_banner(Banner banner, platform::BannerSize adSize,
                     platform::BannerPosition bannerPosition);
    void load_banner(Banner banner, platform::BannerSize adSize,
                     platform::BannerPosition bannerPosition);
    void hide_banner(Banner banner);
    void on_banner_loaded(Banner banner);
    void on_banner_failed_to_load(Banner banner, const platform::AdError& error);
    // "HandleBannerAdOpened event received" and the like.
    void log_banner_event(Banner banner, std::string_view event);

    template <typename Event, typename Handler>
    void subscribe(Event& event, Handler handler, Subscriptions& out) {
        const auto id = event.subscribe(callbacks_.wrap(std::move(handler)));
        out.push_back([&event, id] { event.unsubscribe(id); });
    }
    template <typename Ad>
    static void release(std::unique_ptr<Ad>& ad, Subscriptions& subscriptions) {
        for (const auto& undo : subscriptions) {
            undo();
        }
        subscriptions.clear();
        if (ad) {
            ad->destroy();
            ad.reset();
        }
    }

    static std::atomic<platform::Log*> log_target_;

    std::recursive_mutex mutex_;
    platform::CallbackScope callbacks_;
    platform::AdSdk* sdk_ = nullptr;
    bool registered_ = false;
    bool stood_down_ = false;
    Subscriptions interstitial_subscriptions_;
    Subscriptions rewarded_subscriptions_;
    Subscriptions banner_subscriptions_;
    Subscriptions large_banner_subscriptions_;
};
