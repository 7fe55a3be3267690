/*
 * Gives ad formats and banner positions fixed lower-case names; the returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "platform/services/ads/ad_types.h"

namespace platform {

std::string_view ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::kInterstitial:
            return "interstitial";
        case AdFormat::kRewarded:
            return "rewarded";
        case AdFormat::kAppOpen:
            return "app-open";
        case AdFormat::kBanner:
            return "banner";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer. With
    // no default label, compilers that check enum switches can point out a missing case.
    return "unknown";
}

std::string_view banner_position_name(BannerPosition position) {
    switch (position) {
        case BannerPosition::kTop:
            return "top";
        case BannerPosition::kBottom:
            return "bottom";
        case BannerPosition::kTopLeft:
            return "top-left";
        case BannerPosition::kTopRight:
            return "top-right";
        case BannerPosition::kBottomLeft:
            return "bottom-left";
        case BannerPosition::kBottomRight:
            return "bottom-right";
        case BannerPosition::kCenter:
            return "center";
    }
    return "unknown";
}

}  // namespace platform
