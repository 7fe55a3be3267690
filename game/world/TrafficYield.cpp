#include "game/world/TrafficYield.h"

#include "platform/animation/animation.h"
#include "platform/core/scene_object.h"
#include "platform/packages/waypoint/waypoint_mover.h"

namespace traffic {

void stop_for_player(platform::SceneObject& vehicle, std::size_t parts) {
    vehicle.require_component<platform::WaypointMover>().pause();
    platform::SceneObject& body = vehicle.child(0);
    for (std::size_t i = 0; i < parts; ++i) {
        body.child(i).require_component<platform::Animation>().stop();
    }
}

void go_on(platform::SceneObject& vehicle, std::size_t parts) {
    vehicle.require_component<platform::WaypointMover>().resume();
    platform::SceneObject& body = vehicle.child(0);
    for (std::size_t i = 0; i < parts; ++i) {
        body.child(i).require_component<platform::Animation>().play();
    }
}

}  // namespace traffic
