/*
 * Turns pointer positions into a pair of deflections. The drag methods convert a canvas point to
 * one centred on the rectangle and pass it to the pointer methods, which keep held_ and leave the
 * arithmetic to track(). Moves count only after a press inside the area has set held_; release and
 * disabling clear it together with both axes.
 */
#include "platform/packages/joystick/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
const auto registration = register_component<Joystick>("Joystick").field("size", &Joystick::size);
}

void Joystick::pointer_down(Vec2 local) {
    const Vec2 half = size * 0.5f;
    if (std::abs(local.x) > half.x || std::abs(local.y) > half.y) {
        return;
    }
    held_ = true;
    track(local);
}

void Joystick::pointer_drag(Vec2 local) {
    // Once held, the pointer may leave the area; track() limits the result.
    if (held_) {
        track(local);
    }
}

void Joystick::pointer_up() {
    held_ = false;
    horizontal_ = 0.0f;
    vertical_ = 0.0f;
}

std::optional<Vec2> Joystick::local_point(Vec2 canvas_point) const {
    const RectTransform* rt = object().get_component<RectTransform>();
    if (rt == nullptr) {
        return std::nullopt;
    }
    const std::optional<Vec2> in_rect = rt->canvas_to_rect_space(canvas_point);
    if (!in_rect) {
        return std::nullopt;
    }
    return *in_rect - rt->rect().center();
}

void Joystick::drag_begin(Vec2 canvas_point) {
    if (const std::optional<Vec2> local = local_point(canvas_point)) {
        pointer_down(*local);
    }
}

void Joystick::drag_move(Vec2 canvas_point) {
    if (const std::optional<Vec2> local = local_point(canvas_point)) {
        pointer_drag(*local);
    }
}

void Joystick::deflect(float horizontal, float vertical) {
    // Clamps each axis alone, so (1, 1) stays as given, where track() would shorten it to about
    // (0.71, 0.71). held_ is not touched.
    horizontal_ = std::clamp(horizontal, -1.0f, 1.0f);
    vertical_ = std::clamp(vertical, -1.0f, 1.0f);
}

void Joystick::on_disable() {
    pointer_up();
}

void Joystick::track(Vec2 local) {
    const Vec2 half = size * 0.5f;
    // An axis without extent gives 0 instead of a division by zero. With a size of 200 by 200, the
    // point (50, -100) becomes (0.5, -1), whose length of 1.12 is then scaled back to 1.
    Vec2 d{half.x > 0.0f ? local.x / half.x : 0.0f, half.y > 0.0f ? local.y / half.y : 0.0f};
    const float length = d.length();
    if (length > 1.0f) {
        d = d / length;
    }
    horizontal_ = std::clamp(d.x, -1.0f, 1.0f);
    vertical_ = std::clamp(d.y, -1.0f, 1.0f);
}

}  // namespace platform
