#pragma once

// The on-screen joystick: a horizontal and a vertical deflection, each -1..1, from a pointer
// dragged on its area, and 0, 0 once released. The area is `size` wide and high, centred on the
// control's origin, in its local coordinates (y up); a pointer at an edge gives full deflection
// on that axis, and the pair is kept within the unit circle. No dead zone: the game applies its
// own thresholds. Scripts and other controls drive it through deflect().

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/math.h"

namespace platform {

class Joystick : public Component, public StickControl {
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

    void on_disable() override;

private:
    void track(Vec2 local);

    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    bool held_ = false;
};

}  // namespace platform
