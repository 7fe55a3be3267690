#pragma once

// The only door from the rest of the game to advertising: process-wide operations with no
// state of their own, each logging one line and forwarding to the single AdMobManager.
//
// Main thread only. The operations expect an ad network manager to exist (the consent scene
// has one); without one they throw std::logic_error, which the frame loop reports.

#include <functional>
#include <string_view>

#include "platform/services/ads/ad_types.h"

class ZumoAdsManager {
public:
    using Callback = std::function<void()>;

    ZumoAdsManager() = delete;

    // InitializeAds(consent, the process's status callback).
    static void Initialized(bool consent);
    // `callBack` runs on the SDK's thread once it has initialised.
    static void InitializeAds(bool consent, Callback callBack);
    static void ShowBannerAd(platform::BannerSize adSize, platform::BannerPosition bannerPosition);
    static void HideBannerAd();
    static void ShowRectBanner(platform::BannerSize adSize,
                               platform::BannerPosition bannerPosition);
    static void HideLargeBanner();
    // Shows a rewarded video when one is loaded; `callback` then runs on the main thread once
    // the reward is earned, and not at all if the video is closed early. Otherwise
    // `noVideoAvailable` runs before this returns.
    static void ShowRewardedAd(Callback callback, Callback noVideoAvailable);
    static void ShowInterstitialAd();
    // "Zumo Plugin::" + msg to the platform log.
    static void log(std::string_view msg);

    // The callback Initialized passes: logs "Status : Initialized.". Made once, on first use.
    static const Callback& initialization_status_callback();
};
