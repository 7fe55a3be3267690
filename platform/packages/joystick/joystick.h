#pragma once

// The on-screen joystick: a horizontal and a vertical deflection, each -1..1, from a pointer
// dragged on its area, and 0, 0 once released. The area is `size` wide and high, centred on the
// control's origin, in its local coordinates (y up); a pointer at an edge gives full deflection
// on that axis, and the pair is kept within the unit circle. No dead zone: the game applies its
// own thresholds. Scripts and other controls drive it through deflect(). On a canvas it is hit
// like any control, through a raycast-target graphic on its object, in the canvas's order
// among canvases: a press there drags it at once, in local coordinates centred on its rect
// transform's rectangle.

#include <optional>

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_drag_target.h"

namespace platform {

class Joystick : public Component, public StickControl, public PointerDragTarget {
public:
    Vec2 size{200.0f, 200.0f};

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    bool is_held() const { return held_; }

    // A press outside the area is ignored.
    void pointer_down(Vec2 local);
    void pointer_drag(Vec2 local);
    void pointer_up();

    // Each axis is clamped to -1..1.
    void deflect(float horizontal, float vertical) override;

    bool accepts_drag() const override { return is_active_and_enabled(); }
    bool drags_at_once() const override { return true; }
    void drag_begin(Vec2 canvas_point) override;
    void drag_move(Vec2 canvas_point) override;
    void drag_end(Vec2 /*canvas_point*/) override { pointer_up(); }

    void on_disable() override;

private:
    void track(Vec2 local);
    // Nothing when the object has no rect transform or it is turned edge-on.
    std::optional<Vec2> local_point(Vec2 canvas_point) const;

    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    bool held_ = false;
};

}  // namespace platform
