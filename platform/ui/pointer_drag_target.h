#pragma once

// A control that follows a pointer held on it: sliders and scroll views. The canvas finds the
// nearest one up the chain from the control a press hits, as it finds the pointer control, and
// hands it the pointer's positions in canvas space. Main thread.

#include "platform/core/math.h"

namespace platform {

class PointerDragTarget {
public:
    virtual ~PointerDragTarget() = default;
    virtual bool accepts_drag() const = 0;
    // True: the drag begins with the press (a slider jumps to the pointer). False: only once the
    // pointer has moved past the canvas's drag threshold, and then a press on a control inside
    // is cancelled rather than clicked (a scroll view, so that a tap on a button in it stays a
    // click).
    virtual bool drags_at_once() const = 0;
    virtual void drag_begin(Vec2 canvas_point) = 0;
    virtual void drag_move(Vec2 canvas_point) = 0;
    virtual void drag_end(Vec2 canvas_point) = 0;
};

}  // namespace platform
