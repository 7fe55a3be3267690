/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchored position, and
 * keeps a normalized position per axis in step with it. Control runs two ways: setting a position
 * places the content through place_axis(), while drags, the wheel and show() move the content
 * through drag_content(), which derives the position from where it ends up. Both rely on
 * span_along(), which measures the rectangles afresh and yields nothing when there is no room to
 * scroll. Position 0 lines up the left or bottom edges, 1 the right or top ones.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

float along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float& component_of(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

void shift_content(RectTransform& content, int axis, float by) {
    Vec2 position = content.anchored_position();
    // The layout adds the anchored position directly to the rectangle's place, so this moves the
    // rectangle by the same amount and leaves its size alone.
    component_of(position, axis) += by;
    content.set_anchored_position(position);
}

}  // namespace

void ScrollView::set_content(RectTransform* content) {
    content_ = content;
    place_content();
}

void ScrollView::set_viewport(RectTransform* viewport) {
    viewport_ = viewport;
    place_content();
}

RectTransform* ScrollView::viewport() const {
    if (RectTransform* own = viewport_.get()) {
        return own;
    }
    return object().get_component<RectTransform>();
}

void ScrollView::set_horizontal_normalized_position(float position) {
    // Stored before placing, so the value is kept even when there is no content yet or it fits;
    // place_content() can apply it later.
    horizontal_position_.value = clamp_unit(position);
    place_axis(0);
}

void ScrollView::set_vertical_normalized_position(float position) {
    vertical_position_.value = clamp_unit(position);
    place_axis(1);
}

bool ScrollView::viewport_contains(Vec2 canvas_point) const {
    const RectTransform* view = viewport();
    // Without a viewport nothing is cut off, which agrees with clip_rect() returning nullopt.
    return view == nullptr || view->contains_canvas_point(canvas_point);
}

std::optional<Rect> ScrollView::clip_rect() const {
    const RectTransform* view = viewport();
    if (view == nullptr) {
        return std::nullopt;
    }
    // The upright box around the viewport, so for a rotated one it is larger than the area
    // viewport_contains() accepts.
    return view->canvas_bounds();
}

void ScrollView::show(const RectTransform& item) {
    const std::optional<Rect> view = clip_rect();
    if (!view) {
        return;
    }
    const Rect box = item.canvas_bounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) {
            continue;
        }
        // The shift that brings the item into view: with a view from 0 to 100, an item from 120 to
        // 150 needs -50.
        float by = 0.0f;
        if (along(box.max(), axis) > along(view->max(), axis)) {
            by = along(view->max(), axis) - along(box.max(), axis);
        }
        // Tested second so that the left or bottom edge wins when the item is larger than the
        // view: from -20 to 150 the first step gives -50, and this one replaces it with 20.
        if (along(box.min, axis) + by < along(view->min, axis)) {
            by = along(view->min, axis) - along(box.min, axis);
        }
        if (by != 0.0f) {
            drag_content(axis, by);
        }
    }
}

void ScrollView::place_content() {
    if (horizontal_) {
        place_axis(0);
    }
    if (vertical_) {
        place_axis(1);
    }
}

std::optional<ScrollView::AxisSpan> ScrollView::span_along(int axis) const {
    RectTransform* content = content_.get();
    const RectTransform* view = viewport();
    if (content == nullptr || view == nullptr) {
        return std::nullopt;
    }
    AxisSpan span{*content, content->rect(), view->rect(), 0.0f};
    span.hidden = along(span.content_rect.size, axis) - along(span.view_rect.size, axis);
    // Holds for NaN as well, so a returned span has a hidden length above zero and callers may
    // divide by it and clamp to it.
    if (!(span.hidden > 0.0f)) {
        return std::nullopt;  // the content fits: nothing to scroll
    }
    return span;
}

void ScrollView::place_axis(int axis) {
    const std::optional<AxisSpan> span = span_along(axis);
    if (!span) {
        return;
    }
    const float position = axis == 0 ? horizontal_position_.value : vertical_position_.value;
    // With a view starting at 0 and 200 units hidden, position 0.25 puts the content's start at
    // -50.
    const float wanted = along(span->view_rect.min, axis) - position * span->hidden;
    shift_content(span->content, axis, wanted - along(span->content_rect.min, axis));
}

void ScrollView::drag_content(int axis, float by) {
    const std::optional<AxisSpan> span = span_along(axis);
    if (!span) {
        return;
    }
    const float offset =
        along(span->view_rect.min, axis) - (along(span->content_rect.min, axis) + by);
    // Stops the content at its ends. With the view at 0, 200 hidden, the content at -150 and a
    // shift of -80, the offset is 230 and is kept at 200; the content then moves only -50, to
    // -200, and the position becomes 1.
    const float kept = std::clamp(offset, 0.0f, span->hidden);
    shift_content(span->content, axis, by + offset - kept);
    (axis == 0 ? horizontal_position_ : vertical_position_).value = clamp_unit(kept / span->hidden);
}

void ScrollView::drag_begin(Vec2 canvas_point) {
    if (const RectTransform* view = viewport()) {
        // A viewport turned edge-on gives no point, and the previous start is kept.
        drag_from_ = view->canvas_to_rect_space(canvas_point).value_or(drag_from_);
    }
}

void ScrollView::drag_move(Vec2 canvas_point) {
    RectTransform* content = content_.get();
    const RectTransform* view = viewport();
    if (content == nullptr || view == nullptr) {
        return;
    }
    const std::optional<Vec2> point = view->canvas_to_rect_space(canvas_point);
    if (!point.has_value()) {
        return;
    }
    const Vec2 moved = *point - drag_from_;
    // Advances even when the content is stopped at an end, so it follows at once when the pointer
    // turns back. The early return above leaves it alone, and the next usable point is measured
    // from the last one.
    drag_from_ = *point;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? horizontal_ : vertical_) {
            drag_content(axis, along(moved, axis));
        }
    }
}

void ScrollView::turn_wheel(float right, float up) {
    if (!is_active_and_enabled()) {
        return;
    }
    float across = right;
    // A view that scrolls only sideways also answers a mainly vertical wheel: turning down counts
    // as right.
    if (horizontal_ && !vertical_ && std::abs(up) > std::abs(right)) {
        across = -up;
    }
    if (horizontal_) {
        // The content moves against the wheel: right reveals what lies to the right, and up,
        // below, what lies above.
        drag_content(0, -across * kWheelStep);
    }
    if (vertical_) {
        drag_content(1, -up * kWheelStep);
    }
}

const bool ScrollView::registered_ = [] {
    register_component<ScrollView>("ScrollView")
        .field("horizontal", &ScrollView::horizontal_)
        .field("vertical", &ScrollView::vertical_)
        .field("content", &ScrollView::content_)
        .optional_field("viewport", &ScrollView::viewport_)
        .field("horizontal_normalized_position", &ScrollView::horizontal_position_)
        .field("vertical_normalized_position", &ScrollView::vertical_position_)
        .operation("set_horizontal_normalized_position",
                   &ScrollView::set_horizontal_normalized_position)
        .operation("set_vertical_normalized_position",
                   &ScrollView::set_vertical_normalized_position);
    return true;
}();

}  // namespace platform
