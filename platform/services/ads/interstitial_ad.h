#pragma once

// A full-screen interstitial ad of one ad unit, made by AdSdk::create_interstitial.
//
// Events arrive on an SDK worker thread, never on the caller's: loaded or failed_to_load after
// a load; opening, then closed once the player dismisses it, after a show; failed_to_show when
// a show cannot go ahead. Every method may be called from any thread and returns at once.

#include <memory>
#include <string>

#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/loadable_ad_events.h"

namespace platform {

class InterstitialAd {
public:
    using Events = FullScreenAdEvents;

    InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    // Destroys the ad if that has not been done.
    virtual ~InterstitialAd() = default;

    virtual const std::string& ad_unit_id() const = 0;
    // Starts a load; one still under way is abandoned and raises nothing. Throws AdSdkError when
    // the ad has been destroyed.
    virtual void load(const AdRequest& request) = 0;
    // From a successful load until the ad is shown.
    virtual bool is_loaded() const = 0;
    // Throws AdSdkError when the ad has been destroyed.
    virtual void show() = 0;
    // Takes the ad off the screen if it is showing; nothing is raised for it from then on.
    virtual void destroy() = 0;

    Events& events() const { return *events_; }
    // For implementations whose worker threads may still raise an event after this object has
    // been deleted.
    const std::shared_ptr<Events>& shared_events() const { return events_; }

private:
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace platform
