#pragma once

// Builds a drivable vehicle of a preset as a scene file would: a body, the boxes of its chassis,
// the wheels on their axles and a VehicleController, set up on an inactive object that is then
// activated.

#include <string>

#include "platform/core/math.h"

namespace platform {

class Engine;
class SceneObject;

// The vehicle faces `yaw` degrees from +z; its origin (the ground under its chassis) stands at
// `position`. An unknown preset is reported by the controller and built as a truck.
SceneObject& build_vehicle(Engine& engine, const std::string& preset, Vec3 position,
                           float yaw = 0.0f, SceneObject* parent = nullptr);

}  // namespace platform
