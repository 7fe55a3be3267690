/*
 * Switches the vehicle camera between two fixed pairs of distance and height as an object tagged
 * "Player" enters or leaves the zone. Nothing is remembered on entry, so leaving sets the normal
 * pair whatever the camera had before.
 */
#include "game/world/CameraTriger.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<CameraTriger>("CameraTriger")
                              .field("vehicleCamera", &CameraTriger::vehicleCamera)
                              .field("tempDistance", &CameraTriger::tempDistance)
                              .field("tempHeight", &CameraTriger::tempHeight);

// World units behind and above the vehicle.
constexpr float kCloseDistance = 5.0f;
constexpr float kCloseHeight = 1.5f;
// These two are written on exit, so a different normal view for the vehicle camera has to be
// changed here as well.
constexpr float kNormalDistance = 10.0f;
constexpr float kNormalHeight = 5.0f;

}  // namespace

void CameraTriger::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        vehicleCamera->distance = kCloseDistance;
        vehicleCamera->height = kCloseHeight;
    }
}

void CameraTriger::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        vehicleCamera->distance = kNormalDistance;
        vehicleCamera->height = kNormalHeight;
    }
}
