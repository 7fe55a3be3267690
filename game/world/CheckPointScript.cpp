/*
 * Plays a sound and switches the marker off when this object enters one tagged "checkPoint". The
 * marker is deactivated, not destroyed, so it could be shown again.
 */
#include "game/world/CheckPointScript.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<CheckPointScript>("CheckPointScript")
                              .field("CheckPointSound", &CheckPointScript::CheckPointSound);

}  // namespace

void CheckPointScript::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("checkPoint")) {
        CheckPointSound->play();
        other.set_active(false);
    }
}
