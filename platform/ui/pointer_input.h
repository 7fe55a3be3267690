#pragma once

// How a backend hands pointer input to the UI: presses, moves and releases at screen points,
// in pixels from the bottom-left corner of the screen, y up (a backend whose y grows downwards
// flips it). `pointer` tells fingers apart; a mouse is pointer 0. Each call returns true when
// the receiver took the event, so a backend offers it to its receivers in order, topmost first,
// until one does. Main thread, between frames or from a frame's hooks.

#include "platform/core/math.h"

namespace platform {

class PointerInput {
public:
    virtual ~PointerInput() = default;
    virtual bool pointer_down(int pointer, Vec2 screen_point) = 0;
    virtual bool pointer_move(int pointer, Vec2 screen_point) = 0;
    virtual bool pointer_up(int pointer, Vec2 screen_point) = 0;
};

}  // namespace platform
