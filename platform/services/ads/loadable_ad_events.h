#pragma once

// The events that the ads which load share, so that an SDK raises them the same way whatever
// the format: LoadableAdEvents for banners, interstitials and rewarded videos, and
// FullScreenAdEvents for interstitials and rewarded videos. App-open ads arrive loaded and have
// events of their own (app_open_ad.h).
//
// What each event means for a format is told by that format's header.

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_types.h"

namespace platform {

struct LoadableAdEvents {
    AdEvent<const AdSender&> loaded;
    AdEvent<const AdSender&, const AdError&> failed_to_load;
    AdEvent<const AdSender&> opening;
    AdEvent<const AdSender&> closed;
};

struct FullScreenAdEvents : LoadableAdEvents {
    AdEvent<const AdSender&, const AdError&> failed_to_show;
};

}  // namespace platform
