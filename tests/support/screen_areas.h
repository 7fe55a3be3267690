#pragma once

// Where things lie on a UI canvas, for layout tests: the top banner the game shows, a control's
// rectangle and the radar's square, all in the canvas's units (origin bottom-left, y up).

#include <algorithm>
#include <string>

#include "game/vehicles/RadarSystem.h"
#include "platform/adview/ad_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace test_support {

// The standard banner at the top of the screen, where the ad presenter draws it.
inline platform::Rect top_banner_on(const platform::Canvas& canvas) {
    const platform::Rect pixels = platform::banner_rect(
        platform::BannerSize::standard(), platform::BannerPosition::kTop, canvas.screen_size());
    const float scale = canvas.scale_factor();
    return {pixels.min / scale, pixels.size / scale};
}

// The box around a laid-out control, every rotation and scale up its chain applied.
inline platform::Rect bounds_of(const platform::RectTransform& rect) {
    const auto corners = rect.canvas_corners();
    platform::Vec2 lo = corners[0];
    platform::Vec2 hi = corners[0];
    for (const platform::Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

// The square the radar draws in, from its screen pixels (y down) to the canvas's units.
inline platform::Rect radar_square_on(const platform::Canvas& canvas, const RadarSystem& radar) {
    const float scale = canvas.scale_factor();
    const float screen_height = canvas.screen_size().y;
    return {{radar.inposition.x / scale, (screen_height - radar.inposition.y - radar.Size) / scale},
            {radar.Size / scale, radar.Size / scale}};
}

// Touching edges count as apart, and so do rectangles that overlap by no more than `slack`.
inline bool apart(const platform::Rect& a, const platform::Rect& b, float slack = 0.0f) {
    return a.max().x <= b.min.x + slack || b.max().x <= a.min.x + slack ||
           a.max().y <= b.min.y + slack || b.max().y <= a.min.y + slack;
}

inline std::string describe(const platform::Rect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") to (" +
           std::to_string(r.max().x) + ", " + std::to_string(r.max().y) + ")";
}

}  // namespace test_support
