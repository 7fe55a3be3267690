#pragma once

// What the autopilot reads of the scene, as a player reads the screen: whether an object is up,
// and headings and distances on the ground plane.

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace autopilot {

// Headings within this many degrees of the goal need no steering.
constexpr float kSteerDeadZone = 3.0f;

bool shown(const platform::Handle<platform::SceneObject>& object);

// Degrees from the object's heading to the goal on the ground plane; positive to the right.
float heading_error(const platform::SceneObject& object, platform::Vec3 goal);

float ground_distance(const platform::SceneObject& object, platform::Vec3 goal);

// Degrees the way turns at `corner` coming from `from` and going on to `to`; positive to the right.
float bend(platform::Vec3 from, platform::Vec3 corner, platform::Vec3 to);

}  // namespace autopilot
