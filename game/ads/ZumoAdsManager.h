#pragma once

// The only door from the rest of the game to advertising: process-wide operations with no
// state of their own, each logging one line and forwarding to the single AdMobManager, which
// they look up in `engine` (AdMobManager::sharedManager).
//
// Main thread only. Ads are optional to the game: with no manager in the process the
// operations log that once, until a manager appears, and do nothing else; a rewarded video is
// then never available, so `noVideoAvailable` runs.

#include <functional>
#include <string_view>

#include "platform/services/ads/ad_types.h"

namespace platform {
class Engine;
}

class ZumoAdsManager {
public:
    using Callback = std::function<void()>;

    ZumoAdsManager() = delete;

    // InitializeAds(consent, the process's status callback).
    static void Initialized(platform::Engine& engine, bool consent);
    // `callBack` runs on the SDK's thread once it has initialised.
    static void InitializeAds(platform::Engine& engine, bool consent, Callback callBack);
    static void ShowBannerAd(platform::Engine& engine, platform::BannerSize adSize,
                             platform::BannerPosition bannerPosition);
    static void HideBannerAd(platform::Engine& engine);
    static void ShowRectBanner(platform::Engine& engine, platform::BannerSize adSize,
                               platform::BannerPosition bannerPosition);
    static void HideLargeBanner(platform::Engine& engine);
    // Shows a rewarded video when one is loaded; `callback` then runs on the main thread once
    // the reward is earned, and not at all if the video is closed early. Otherwise
    // `noVideoAvailable` runs before this returns, and the manager starts loading the next
    // video, so that a video closed early or a failed load is not the last one of the run.
    static void ShowRewardedAd(platform::Engine& engine, Callback callback,
                               const Callback& noVideoAvailable);
    static void ShowInterstitialAd(platform::Engine& engine);
    // "Zumo Plugin::" + msg to the platform log.
    static void log(platform::Engine& engine, std::string_view msg);

    // The callback Initialized passes: logs "Status : Initialized.". Made once, on first use.
    static const Callback& initialization_status_callback();
};
