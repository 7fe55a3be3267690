/*
 * Reports a level failure to the linked handler when an object with either tag enters, with a
 * reason built from that object's name. Each matching entry makes the call; no earlier one is
 * remembered here.
 */
#include "game/world/Water_TriggreScript.h"

#include <string>

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration =
    platform::register_component<Water_TriggreScript>("Water_TriggreScript")
        .field("Gameplay_Script_handler", &Water_TriggreScript::Gameplay_Script_handler);

}  // namespace

void Water_TriggreScript::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player") || other.compare_tag("LevelFailTrigger")) {
        Gameplay_Script_handler->level_fail_dailoug(other.name() + " fell into the water");
    }
}
