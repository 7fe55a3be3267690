#pragma once

// A pointer as a device reports it: a press, a move while held, or a release at a screen point
// (the Screen's pixels from its bottom-left corner, y up; pointer 0 the mouse, 1 and up
// fingers). A press first skips a full-screen video that allows it, as a touch anywhere does;
// then the canvases take the event, topmost first (route_pointer_down and the others, canvas.h).
// The desktop's mouse and touches come this way, and so does a recorded run's replay, so that
// both reach the game alike. Main thread, between frames or from a frame's hooks.

#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace platform {

class Engine;
class SceneObject;

enum class PointerPhase { kDown, kMove, kUp };

// "down", "move", "up": the words scripts use.
std::string_view pointer_phase_name(PointerPhase phase);
std::optional<PointerPhase> pointer_phase_from_name(std::string_view name);

// Whether a canvas took the event.
bool device_pointer(Engine& engine, PointerPhase phase, int pointer, Vec2 screen_point);

// The screen point at the centre of the object's rectangle, where a finger presses it; nothing
// for an object without a rect transform under a canvas.
std::optional<Vec2> screen_centre(const SceneObject& object);

}  // namespace platform
