#pragma once

// What a canvas draws and what pointer presses hit: the base of images and texts. A graphic
// lies in the rect transform of its object and is hit while it is enabled, on an active object
// and a raycast target. It is drawn in its colour times its tint (a button's state colour when
// the graphic is the button's target), clipped to clip_rect().

#include <optional>

#include "platform/core/color_target.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class RectTransform;

class Graphic : public Component, public ColorTarget {
public:
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }
    // The colour's opacity, what fades change.
    float alpha() const { return color_.a; }
    void set_alpha(float alpha) { color_.a = alpha; }
    bool raycast_target() const { return raycast_target_; }
    void set_raycast_target(bool target) { raycast_target_ = target; }

    // White unless a button tints the graphic.
    Color tint() const { return tint_; }
    void set_tint(Color tint) { tint_ = tint; }
    // Colour times tint, channel by channel.
    Color drawn_color() const;

    // On the same object; nullptr when there is none, and then the graphic is never hit.
    RectTransform* rect_transform() const;
    // Canvas space: where the graphic may show, the overlap of the clip rectangles of the
    // enabled scroll views on the objects above it; nullopt when none clips it.
    std::optional<Rect> clip_rect() const;

    Color current_color() const override { return color_; }
    void apply_color(Color color) override { color_ = color; }

protected:
    Color color_;
    bool raycast_target_ = true;
    Color tint_;
};

}  // namespace platform
