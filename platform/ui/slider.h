#pragma once

// A slider: a value in the range min_value..max_value, whole numbers only when asked, set by
// dragging along its rectangle (left to right, or bottom to top when vertical).
//
// Whatever sets it, the value is kept in the range (the ends taken in either order) and
// rounded when whole_numbers is on. set_value and dragging invoke on_value_changed with the new
// value (a float) when it changed; set_value_without_notify changes it silently. Changing the
// range or the rounding brings the value in line and tells the listeners if that changed it.
// A slider that is not interactable cannot be dragged; code may still set it. When they are
// set, the fill's right (or top) anchor and the handle's anchors follow the value.
//
// With the focus on it (focus_navigator.h), the focus moves along its axis step the value by a
// tenth of the range (by 1 with whole numbers), as a drag would.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/focusable.h"
#include "platform/ui/pointer_drag_target.h"

namespace platform {

class RectTransform;

class Slider : public Component, public ValueControl, public PointerDragTarget, public Focusable {
public:
    float min_value() const { return min_value_; }
    void set_min_value(float value);
    float max_value() const { return max_value_; }
    void set_max_value(float value);
    bool whole_numbers() const { return whole_numbers_; }
    void set_whole_numbers(bool whole);
    bool vertical() const { return vertical_; }
    void set_vertical(bool vertical) { vertical_ = vertical; }
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable) { interactable_ = interactable; }

    float value() const;
    void set_value(float value);
    void set_value_without_notify(float value);
    // 0 at min_value, 1 at max_value; 0 when the range is empty.
    float normalized_value() const;
    void set_normalized_value(float fraction);
    Event& on_value_changed() { return on_value_changed_; }

    void set_fill_rect(RectTransform* fill);
    void set_handle_rect(RectTransform* handle);

    // ValueControl: a drag to `value`, ignored while not interactable.
    void drag_to(float value) override;
    float current_value() const override { return value(); }

    bool accepts_drag() const override { return interactable_ && is_active_and_enabled(); }
    bool drags_at_once() const override { return true; }
    void drag_begin(Vec2 canvas_point) override { drag_move(canvas_point); }
    void drag_move(Vec2 canvas_point) override;
    void drag_end(Vec2 /*canvas_point*/) override {}

    bool takes_focus() const override { return interactable_ && is_active_and_enabled(); }
    bool take_move(FocusMove move) override;

    void on_enable() override { update_visuals(); }

private:
    float normalize(float value) const;
    // Stores `value` brought into line; listeners hear of it when it differs from `before`.
    void change(float value, float before, bool notify);
    void update_visuals();

    static const bool registered_;

    float min_value_ = 0.0f;
    float max_value_ = 1.0f;
    bool whole_numbers_ = false;
    bool vertical_ = false;
    bool interactable_ = true;
    // As the scene gives it; value() brings it into the range.
    float value_ = 0.0f;
    Event on_value_changed_;
    Handle<RectTransform> fill_rect_;
    Handle<RectTransform> handle_rect_;
};

}  // namespace platform
