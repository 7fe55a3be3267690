/*
 * Passes a stay contact with an object tagged "Terren" on to the gameplay handler as a level
 * failure. It keeps no state, so the handler must cope with repeated calls.
 */
#include "game/world/CargoFallTriggerScript.h"

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration =
    platform::register_component<CargoFallTriggerScript>("CargoFallTriggerScript")
        .field("Gameplay_Script_handler", &CargoFallTriggerScript::Gameplay_Script_handler);

}  // namespace

void CargoFallTriggerScript::on_trigger_stay(platform::SceneObject& other) {
    if (other.compare_tag("Terren")) {
        Gameplay_Script_handler->level_fail_dailoug("cargo touched the ground");
    }
}
