/*
 * Plain geometry with no stored state: a scale taken from the shorter screen side, a banner's
 * pixel rectangle built on that scale, and the fit of an aspect ratio into an area. Rectangles are
 * given by their bottom-left corner and size.
 */
#include "platform/adview/ad_layout.h"

#include <algorithm>

namespace platform {

float screen_density(Vec2 screen) {
    const float shorter = std::min(screen.x, screen.y);
    return shorter > 0.0f ? shorter / kLayoutHeightDp : 1.0f;
}

Rect banner_rect(BannerSize size, BannerPosition position, Vec2 screen) {
    const float density = screen_density(screen);
    // At 1280 x 720 the density is 2, so a 320 x 50 banner takes 640 x 100 pixels; at kTop its
    // corner is (320, 620).
    const Vec2 pixels{static_cast<float>(size.width) * density,
                      static_cast<float>(size.height) * density};
    const float left = 0.0f;
    const float centre_x = (screen.x - pixels.x) * 0.5f;
    const float right = screen.x - pixels.x;
    const float bottom = 0.0f;
    const float centre_y = (screen.y - pixels.y) * 0.5f;
    const float top = screen.y - pixels.y;
    Vec2 min;
    switch (position) {
        case BannerPosition::kTop:
            min = {centre_x, top};
            break;
        case BannerPosition::kBottom:
            min = {centre_x, bottom};
            break;
        case BannerPosition::kTopLeft:
            min = {left, top};
            break;
        case BannerPosition::kTopRight:
            min = {right, top};
            break;
        case BannerPosition::kBottomLeft:
            min = {left, bottom};
            break;
        case BannerPosition::kBottomRight:
            min = {right, bottom};
            break;
        case BannerPosition::kCenter:
            min = {centre_x, centre_y};
            break;
    }
    return {min, pixels};
}

Rect fit_rect(float aspect, Rect area) {
    // Returns before the division by aspect when there is nothing to fit.
    if (aspect <= 0.0f || area.width() <= 0.0f || area.height() <= 0.0f) {
        return {area.center(), {}};
    }
    // Tries the full width first: 16:9 in 1000 x 450 would be 562.5 tall, so the height decides
    // and gives 800 x 450.
    Vec2 size{area.width(), area.width() / aspect};
    if (size.y > area.height()) {
        size = {area.height() * aspect, area.height()};
    }
    return {area.center() - size * 0.5f, size};
}

}  // namespace platform
