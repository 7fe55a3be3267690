#pragma once

// A full-screen rewarded video of one ad unit, made by AdSdk::create_rewarded.
//
// Events arrive on an SDK worker thread: loaded or failed_to_load after a load; after a show,
// opening, then earned_reward once the player has watched long enough, then closed when the
// player dismisses it (closed without earned_reward when dismissed early); failed_to_show when
// a show cannot go ahead. Every method may be called from any thread and returns at once.

#include <memory>
#include <string>

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/loadable_ad_events.h"

namespace platform {

class RewardedAd {
public:
    struct Events : FullScreenAdEvents {
        AdEvent<const AdSender&, const Reward&> earned_reward;
    };

    RewardedAd() = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;
    // Destroys the ad if that has not been done.
    virtual ~RewardedAd() = default;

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
    const std::shared_ptr<Events>& shared_events() const { return events_; }

private:
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

}  // namespace platform
