#pragma once

// The ad SDK as the game uses it: initialisation, interstitials, rewarded videos, app-open ads
// and banners.
//
// Every callback and every ad event arrives on one of the SDK's worker threads, never on the
// thread that made the call, and no SDK lock is held while it runs: a handler may call the SDK
// again. Calls may be made from any thread; none of them waits for the network.
//
// One SDK per engine, installed by whoever builds the engine (the runner from its command line,
// a test with the settings it needs), never by game code. It takes part in the frame as an
// engine system, so an implementation can draw its ads and follow the engine's clocks.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/app_open_ad.h"
#include "platform/services/ads/banner_view.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/rewarded_ad.h"

namespace platform {

class Engine;

class AdSdk : public EngineSystem {
public:
    using InitializationCallback = std::function<void(const InitializationStatus& status)>;
    // Either `ad` is set, or `error` says why nothing was loaded.
    using AppOpenLoadCallback =
        std::function<void(std::unique_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    // Throws std::logic_error when `engine` has no ad SDK.
    static AdSdk& of(Engine& engine);

    // `on_complete` runs once initialisation has finished; every call gets its own completion.
    virtual void initialize(InitializationCallback on_complete) = 0;

    virtual std::unique_ptr<InterstitialAd> create_interstitial(std::string_view ad_unit_id) = 0;
    virtual std::unique_ptr<RewardedAd> create_rewarded(std::string_view ad_unit_id) = 0;
    virtual std::unique_ptr<BannerView> create_banner(std::string_view ad_unit_id, BannerSize size,
                                                      BannerPosition position) = 0;
    virtual void load_app_open(std::string_view ad_unit_id, ScreenOrientation orientation,
                               const AdRequest& request, AppOpenLoadCallback on_loaded) = 0;
};

// Adds `sdk` to `engine` and returns it; a second SDK throws std::logic_error.
AdSdk& install_ad_sdk(Engine& engine, std::unique_ptr<AdSdk> sdk);

}  // namespace platform
