#pragma once

// A loaded app-open ad, handed over by the completion of AdSdk::load_app_open.
//
// Events arrive on an SDK worker thread: after a show, presented, impression_recorded and paid,
// then dismissed when the player closes it; failed_to_present when it cannot be shown. An
// app-open ad is shown at most once. Every method may be called from any thread.

#include <memory>
#include <string>

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_types.h"

namespace platform {

class AppOpenAd {
public:
    struct Events {
        AdEvent<const AdSender&> presented;
        AdEvent<const AdSender&> impression_recorded;
        AdEvent<const AdSender&, const AdValue&> paid;
        AdEvent<const AdSender&> dismissed;
        AdEvent<const AdSender&, const AdError&> failed_to_present;
    };

    AppOpenAd() = default;
    AppOpenAd(const AppOpenAd&) = delete;
    AppOpenAd& operator=(const AppOpenAd&) = delete;
    // Destroys the ad if that has not been done.
    virtual ~AppOpenAd() = default;

    virtual const std::string& ad_unit_id() const = 0;
    // Throws AdSdkError when the ad has been destroyed.
    virtual void show() = 0;
    // Takes the ad off the screen if it is showing; nothing is raised for it from then on.
    virtual void destroy() = 0;

    Events& events() const { return *events_; }
    const std::shared_ptr<Events>& shared_events() const { return events_; }

private:
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace platform
