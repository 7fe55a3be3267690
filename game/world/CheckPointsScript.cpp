/*
 * The marker carries this component and deactivates itself when an object tagged "Submarine"
 * enters; other objects leave it in place.
 */
#include "game/world/CheckPointsScript.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<CheckPointsScript>("CheckPointsScript");

}  // namespace

void CheckPointsScript::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Submarine")) {
        object().set_active(false);
    }
}
