#pragma once

// What a canvas draws and what pointer presses hit: the base of images and texts. A graphic
// lies in the rect transform of its object and is hit while it is enabled, on an active object
// and a raycast target.

#include "platform/core/color_target.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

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

    // On the same object; nullptr when there is none, and then the graphic is never hit.
    RectTransform* rect_transform() const;

    Color current_color() const override { return color_; }
    void apply_color(Color color) override { color_ = color; }

protected:
    Color color_;
    bool raycast_target_ = true;
};

}  // namespace platform
