#pragma once

// A scroll view: content larger than the viewport, moved to show part of it.
//
// The normalised position runs 0..1 on each axis that scrolls: horizontally 0 puts the
// content's left edge on the viewport's left edge (the start of the row) and 1 its right edge
// on the viewport's right edge (the end); vertically 0 is the bottom and 1 the top. Setting the
// position moves the content's anchored position on that axis; dragging moves the content on
// the axes that scroll (`horizontal`, `vertical`) and the position follows, the content stopping
// at its ends. Content no larger than the viewport on an axis does not move on it. The viewport is
// the `viewport` rect transform, or the scroll view's own when that is not set; nothing inside the
// scroll view is hit by a pointer outside it. Enabling the scroll view places the content at the
// position it holds on the axes that scroll. A mouse wheel moves the content kWheelStep canvas
// units a notch, stopping at its ends: up shows what lies above, a tilt right what lies to the
// right, and on a view that scrolls only sideways the wheel turned towards the player shows what
// lies further along the row.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_drag_target.h"
#include "platform/ui/rect.h"
#include "platform/ui/unit_interval.h"

namespace platform {

class RectTransform;

class ScrollView : public Component, public PointerDragTarget, public WheelControl {
public:
    static constexpr float kWheelStep = 100.0f;

    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool scrolls) { horizontal_ = scrolls; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool scrolls) { vertical_ = scrolls; }
    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* content);
    // The scroll view's own rect transform when none is set.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* viewport);

    // Clamped to 0..1.
    float horizontal_normalized_position() const { return horizontal_position_.value; }
    void set_horizontal_normalized_position(float position);
    float vertical_normalized_position() const { return vertical_position_.value; }
    void set_vertical_normalized_position(float position);

    // Whether a canvas point lies inside the viewport; true when there is no viewport at all.
    bool viewport_contains(Vec2 canvas_point) const;
    // The viewport in canvas space, as the box around its corners (the viewport itself while
    // nothing up the chain is rotated); what a drawer clips the content to. nullopt when there
    // is no viewport.
    std::optional<Rect> clip_rect() const;
    // Scrolls on the axes that scroll just far enough for `item`, a rect transform inside the
    // content, to lie in the viewport (its start when it is the longer of the two); the
    // position follows, the content stopping at its ends. In canvas units: for a scroll view
    // that nothing up the chain rotates or scales.
    void show(const RectTransform& item);

    bool accepts_drag() const override { return is_active_and_enabled(); }
    bool drags_at_once() const override { return false; }
    void drag_begin(Vec2 canvas_point) override;
    void drag_move(Vec2 canvas_point) override;
    void drag_end(Vec2 /*canvas_point*/) override {}

    void turn_wheel(float right, float up) override;

    void on_enable() override { place_content(); }

private:
    // The content and viewport along one axis, when the content is longer than the viewport.
    struct AxisSpan {
        RectTransform& content;
        Rect content_rect;
        Rect view_rect;
        float hidden;  // how much of the content lies outside the viewport
    };
    std::optional<AxisSpan> span_along(int axis) const;
    void place_content();
    void place_axis(int axis);
    // Moves the content by `by` along the axis, stopping it at its ends, and the position
    // follows.
    void drag_content(int axis, float by);

    static const bool registered_;

    bool horizontal_ = true;
    bool vertical_ = false;
    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    UnitInterval horizontal_position_{0.0f};
    UnitInterval vertical_position_{0.0f};
    Vec2 drag_from_;  // last drag point, in the viewport's rect space
};

}  // namespace platform
