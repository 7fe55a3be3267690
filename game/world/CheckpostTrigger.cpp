#include "game/world/CheckpostTrigger.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration = platform::register_component<CheckpostTrigger>("CheckpostTrigger")
                              .field("CheckpostTriger", &CheckpostTrigger::CheckpostTriger)
                              .field("Anim", &CheckpostTrigger::Anim);

}  // namespace

void CheckpostTrigger::on_first_frame() {
    Anim = CheckpostTriger->get_component<platform::Animation>();
    if (!Anim) {
        engine().log().write("CheckpostTrigger on " + object().path() + ": its barrier " +
                             CheckpostTriger->path() + " has no Animation");
    }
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
