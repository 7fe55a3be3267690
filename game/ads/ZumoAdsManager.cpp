#include "game/ads/ZumoAdsManager.h"

#include <stdexcept>
#include <string>

#include "game/ads/AdMobManager.h"

namespace {

constexpr std::string_view kPrefix = "Zumo Plugin::";

AdMobManager& manager() {
    if (AdMobManager* found = AdMobManager::sharedManager()) {
        return *found;
    }
    throw std::logic_error(
        "ZumoAdsManager: there is no AdMobManager; one belongs in the consent scene");
}

}  // namespace

const ZumoAdsManager::Callback& ZumoAdsManager::initialization_status_callback() {
    static const Callback status = [] { AdMobManager::write_line("Status : Initialized."); };
    return status;
}

void ZumoAdsManager::log(std::string_view msg) {
    AdMobManager::write_line(std::string(kPrefix) + std::string(msg));
}

void ZumoAdsManager::Initialized(bool consent) {
    InitializeAds(consent, initialization_status_callback());
}

void ZumoAdsManager::InitializeAds(bool consent, Callback callBack) {
    log("Initialize Calling");
    manager().initializeAds(consent, std::move(callBack));
    log("Initialize Called");
}

void ZumoAdsManager::ShowBannerAd(platform::BannerSize adSize,
                                  platform::BannerPosition bannerPosition) {
    log("ShowBanner Called");
    manager().ShowBannerAd(adSize, bannerPosition);
}

void ZumoAdsManager::HideBannerAd() {
    log("HideBanner Called");
    manager().HideBannerAd();
}

void ZumoAdsManager::ShowRectBanner(platform::BannerSize adSize,
                                    platform::BannerPosition bannerPosition) {
    log("ShowLargeBanner Called");
    manager().ShowLargeBannerAd(adSize, bannerPosition);
}

void ZumoAdsManager::HideLargeBanner() {
    log("HideLargeBanner Called");
    manager().HideLargeBannerAd();
}

void ZumoAdsManager::ShowRewardedAd(Callback callback, Callback noVideoAvailable) {
    log("RewardedAd Called");
    AdMobManager& ads = manager();
    if (ads.isRewardedAdAvailable()) {
        ads.ShowRewardedAd(std::move(callback));
    } else if (noVideoAvailable) {
        noVideoAvailable();
    }
}

void ZumoAdsManager::ShowInterstitialAd() {
    log("InterstitialAd Called");
    AdMobManager& ads = manager();
    if (ads.isInterstitialAdAvailable()) {
        ads.ShowInterstitialAd();
    }
}
