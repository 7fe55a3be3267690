/*
 * The barrier's Animation is looked up on the CheckpostTriger object before the first frame,
 * replacing whatever the scene set in Anim. The trigger callbacks then use that handle, each
 * playing its own clip for objects tagged Player and ignoring other objects.
 */
#include "game/world/CheckpostTrigger.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration = platform::register_component<CheckpostTrigger>("CheckpostTrigger")
                              .field("CheckpostTriger", &CheckpostTrigger::CheckpostTriger)
                              .optional_field("Anim", &CheckpostTrigger::Anim);

}  // namespace

void CheckpostTrigger::on_first_frame() {
    Anim = &CheckpostTriger->require_component<platform::Animation>();
}

void CheckpostTrigger::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player") && Anim) {
        Anim->play("CheckpostAnim");
    }
}

void CheckpostTrigger::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player") && Anim) {
        Anim->play("ChekpostCloseAnim");
    }
}
