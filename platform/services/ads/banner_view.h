#pragma once

// A banner of one ad unit at a size and a screen position, made by AdSdk::create_banner.
//
// The banner is on screen from a successful load until it is destroyed; it is never hidden in
// place. Events arrive on an SDK worker thread: loaded or failed_to_load after a load; opening
// when the player taps the banner and closed when the player comes back. Every method may be
// called from any thread and returns at once.

#include <memory>
#include <string>

#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/loadable_ad_events.h"

namespace platform {

class BannerView {
public:
    using Events = LoadableAdEvents;

    BannerView() = default;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    // Destroys the banner if that has not been done.
    virtual ~BannerView() = default;

    virtual const std::string& ad_unit_id() const = 0;
    virtual BannerSize size() const = 0;
    virtual BannerPosition position() const = 0;
    // Starts a load; one still under way is abandoned and raises nothing. Throws AdSdkError when
    // the banner has been destroyed.
    virtual void load(const AdRequest& request) = 0;
    // Takes the banner off the screen; nothing is raised for it from then on.
    virtual void destroy() = 0;

    Events& events() const { return *events_; }
    const std::shared_ptr<Events>& shared_events() const { return events_; }

private:
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace platform
