#include "game/ads/ZumoAdsManager.h"

#include <optional>
#include <string>

#include "game/ads/AdMobManager.h"
#include "platform/core/engine.h"

namespace {

constexpr std::string_view kPrefix = "Zumo Plugin::";

// The manager that was single when the absence was last reported (an empty handle when none
// ever was); nothing until the first report. A new manager that goes away is reported anew.
std::optional<platform::Handle<AdMobManager>> absence_reported_after;

AdMobManager* manager(platform::Engine& engine) {
    if (AdMobManager* found = AdMobManager::sharedManager(engine)) {
        return found;
    }
    if (absence_reported_after != AdMobManager::adManager) {
        absence_reported_after = AdMobManager::adManager;
        ZumoAdsManager::log(engine, "there is no AdMobManager in the loaded scenes: ads are off");
    }
    return nullptr;
}

}  // namespace

const ZumoAdsManager::Callback& ZumoAdsManager::initialization_status_callback() {
    static const Callback status = [] { AdMobManager::write_line("Status : Initialized."); };
    return status;
}

void ZumoAdsManager::log(platform::Engine& engine, std::string_view msg) {
    engine.log().write(std::string(kPrefix) + std::string(msg));
}

void ZumoAdsManager::Initialized(platform::Engine& engine, bool consent) {
    InitializeAds(engine, consent, initialization_status_callback());
}

void ZumoAdsManager::InitializeAds(platform::Engine& engine, bool consent, Callback callBack) {
    log(engine, "Initialize Calling");
    if (AdMobManager* ads = manager(engine)) {
        ads->initializeAds(consent, std::move(callBack));
    }
    log(engine, "Initialize Called");
}

void ZumoAdsManager::ShowBannerAd(platform::Engine& engine, platform::BannerSize adSize,
                                  platform::BannerPosition bannerPosition) {
    log(engine, "ShowBanner Called");
    if (AdMobManager* ads = manager(engine)) {
        ads->ShowBannerAd(adSize, bannerPosition);
    }
}

void ZumoAdsManager::HideBannerAd(platform::Engine& engine) {
    log(engine, "HideBanner Called");
    if (AdMobManager* ads = manager(engine)) {
        ads->HideBannerAd();
    }
}

void ZumoAdsManager::ShowRectBanner(platform::Engine& engine, platform::BannerSize adSize,
                                    platform::BannerPosition bannerPosition) {
    log(engine, "ShowLargeBanner Called");
    if (AdMobManager* ads = manager(engine)) {
        ads->ShowLargeBannerAd(adSize, bannerPosition);
    }
}

void ZumoAdsManager::HideLargeBanner(platform::Engine& engine) {
    log(engine, "HideLargeBanner Called");
    if (AdMobManager* ads = manager(engine)) {
        ads->HideLargeBannerAd();
    }
}

void ZumoAdsManager::ShowRewardedAd(platform::Engine& engine, Callback callback,
                                    const Callback& noVideoAvailable) {
    log(engine, "RewardedAd Called");
    AdMobManager* ads = manager(engine);
    if (ads != nullptr && ads->isRewardedAdAvailable()) {
        ads->ShowRewardedAd(std::move(callback));
        return;
    }
    // Nothing else would ever load the next video after one closed early or failed to load: the
    // manager loads on a show request only when none is ready, and this is that request.
    if (ads != nullptr && ads->IsInitialized()) {
        ads->LoadRewardedAd();
    }
    if (noVideoAvailable) {
        noVideoAvailable();
    }
}

void ZumoAdsManager::ShowInterstitialAd(platform::Engine& engine) {
    log(engine, "InterstitialAd Called");
    AdMobManager* ads = manager(engine);
    if (ads != nullptr && ads->isInterstitialAdAvailable()) {
        ads->ShowInterstitialAd();
    }
}
