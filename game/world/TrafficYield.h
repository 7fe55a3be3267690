#pragma once

// The yielding shared by the traffic vehicles: a vehicle that follows a path on its own scene
// object and whose first child holds its animated parts (wheels, drivers) as children
// 0..parts-1, each with an Animation.

#include <cstddef>

namespace platform {
class SceneObject;
}

namespace traffic {

// Pauses the vehicle's waypoint mover, then stops the animation of each part.
void stop_for_player(platform::SceneObject& vehicle, std::size_t parts);
// Resumes the waypoint mover, then plays each part's default clip.
void go_on(platform::SceneObject& vehicle, std::size_t parts);

}  // namespace traffic
