#pragma once

// Where the house ads go on a screen, in screen pixels from the bottom-left corner, y up.
//
// Banner sizes are density-independent pixels. The game is laid out for a landscape phone
// 360 of them tall, so a screen has its shorter side over 360 pixels per one: 2 at 1280 x 720,
// 3 at 2560 x 1080.

#include "platform/core/math.h"
#include "platform/services/ads/ad_types.h"
#include "platform/ui/rect.h"

namespace platform {

inline constexpr float kLayoutHeightDp = 360.0f;

// Pixels per density-independent pixel; 1 for a screen with no area.
float screen_density(Vec2 screen);

// A banner of `size` at `position`: at the top or bottom edge centred, in a corner, or in the
// middle of the screen.
Rect banner_rect(BannerSize size, BannerPosition position, Vec2 screen);

// The largest rectangle of `aspect` (width over height) inside `area`, centred in it.
Rect fit_rect(float aspect, Rect area);

}  // namespace platform
