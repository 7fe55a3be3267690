/*
 * Switches the linked object on when something tagged "Player" enters and off when it leaves;
 * until the first entry it stays as the scene set it.
 */
#include "game/world/basetriger.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<basetriger>("basetriger")
                              .field("basestuff", &basetriger::basestuff);

}  // namespace

void basetriger::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        basestuff->set_active(true);
    }
}

void basetriger::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        basestuff->set_active(false);
    }
}
