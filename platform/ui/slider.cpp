/*
 * Keeps a number within a range and shows it through the anchors of two rect transforms. Setting
 * the value or the range, like a drag or focus move that takes effect, goes through change(),
 * which stores the number brought into line, moves the anchors and then tells the listeners. A
 * pointer drag turns a canvas point into a fraction of the rectangle's length, and that into a
 * value. The stored number can come straight from a scene and lie outside the range, so readers
 * call value(), which corrects it without storing it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/unit_interval.h"

namespace platform {

float Slider::normalize(float value) const {
    const float low = std::min(min_value_, max_value_);
    const float high = std::max(min_value_, max_value_);
    // Comparisons with NaN are false, so it would pass through the clamp and later count as a
    // change every time.
    if (std::isnan(value)) {
        value = low;
    }
    if (whole_numbers_) {
        value = std::round(value);
    }
    // Clamping comes after rounding, so a fractional end wins: in 0..2.5, whole numbers turn 2.5
    // into 3 and then back into 2.5.
    return std::clamp(value, low, high);
}

float Slider::value() const {
    return normalize(value_);
}

// Callers that alter the range take `before` first, since value() already obeys the new one. With
// 8 in 0..10, lowering the maximum to 5 stores 5 and reports it against 8. The visuals move before
// the listeners run.
void Slider::change(float value, float before, bool notify) {
    value_ = normalize(value);
    update_visuals();
    if (notify && value_ != before) {
        on_value_changed_.invoke(value_);
    }
}

void Slider::set_value(float value) {
    change(value, this->value(), true);
}

void Slider::set_value_without_notify(float value) {
    change(value, this->value(), false);
}

void Slider::set_min_value(float value) {
    const float before = this->value();
    min_value_ = value;
    change(before, before, true);
}

void Slider::set_max_value(float value) {
    const float before = this->value();
    max_value_ = value;
    change(before, before, true);
}

void Slider::set_whole_numbers(bool whole) {
    const float before = value();
    whole_numbers_ = whole;
    change(before, before, true);
}

float Slider::normalized_value() const {
    const float span = max_value_ - min_value_;
    if (span == 0.0f) {
        return 0.0f;
    }
    // The span keeps its sign, so reversed ends work: from 10 to 0, a value of 8 gives -2 / -10 =
    // 0.2.
    return clamp_unit((value() - min_value_) / span);
}

void Slider::set_normalized_value(float fraction) {
    set_value(std::lerp(min_value_, max_value_, clamp_unit(fraction)));
}

bool Slider::take_move(FocusMove move) {
    const bool ahead = vertical_ ? move == FocusMove::kUp : move == FocusMove::kRight;
    const bool back = vertical_ ? move == FocusMove::kDown : move == FocusMove::kLeft;
    if (!ahead && !back) {
        return false;
    }
    // Whole numbers need a full step: a tenth of 0..2 is 0.2, which rounding would undo.
    const float step = whole_numbers_ ? 1.0f : (max_value_ - min_value_) / 10.0f;
    drag_to(value() + (ahead ? step : -step));
    return true;
}

void Slider::set_fill_rect(RectTransform* fill) {
    fill_rect_ = fill;
    update_visuals();
}

void Slider::set_handle_rect(RectTransform* handle) {
    handle_rect_ = handle;
    update_visuals();
}

void Slider::drag_to(float value) {
    if (interactable_) {
        set_value(value);
    }
}

void Slider::drag_move(Vec2 canvas_point) {
    const auto* rt = object().get_component<RectTransform>();
    if (rt == nullptr || !accepts_drag()) {
        return;
    }
    const std::optional<Vec2> local = rt->canvas_to_rect_space(canvas_point);
    const Rect r = rt->rect();
    const float length = vertical_ ? r.height() : r.width();
    // The negated comparison also turns away a NaN length, and a zero one never reaches the
    // division.
    if (!local.has_value() || !(length > 0.0f)) {
        return;
    }
    const float along = vertical_ ? local->y - r.min.y : local->x - r.min.x;
    set_normalized_value(along / length);
}

void Slider::update_visuals() {
    const float fraction = normalized_value();
    if (RectTransform* fill = fill_rect_.get()) {
        Vec2 high = fill->anchor_max();
        (vertical_ ? high.y : high.x) = fraction;
        fill->set_anchor_max(high);
    }
    // Both anchors move together, while the fill moves only its upper one and so stretches from
    // its lower anchor.
    if (RectTransform* handle = handle_rect_.get()) {
        Vec2 low = handle->anchor_min();
        Vec2 high = handle->anchor_max();
        (vertical_ ? low.y : low.x) = fraction;
        (vertical_ ? high.y : high.x) = fraction;
        handle->set_anchor_min(low);
        handle->set_anchor_max(high);
    }
}

const bool Slider::registered_ = [] {
    register_component<Slider>("Slider")
        .field("min_value", &Slider::min_value_)
        .field("max_value", &Slider::max_value_)
        .field("whole_numbers", &Slider::whole_numbers_)
        .field("vertical", &Slider::vertical_)
        .field("interactable", &Slider::interactable_)
        .field("value", &Slider::value_)
        .field("on_value_changed", &Slider::on_value_changed_)
        .optional_field("fill_rect", &Slider::fill_rect_)
        .optional_field("handle_rect", &Slider::handle_rect_)
        .operation("set_value", &Slider::set_value)
        .operation("set_value_without_notify", &Slider::set_value_without_notify)
        .operation("set_interactable", &Slider::set_interactable);
    return true;
}();

}  // namespace platform
