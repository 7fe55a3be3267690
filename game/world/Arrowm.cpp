/*
 * The target is optional in the scene data, and its position is read anew each frame, so a moving
 * target is followed.
 */
#include "game/world/Arrowm.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace {

const auto registration =
    platform::register_component<Arrowm>("Arrowm").optional_field("target", &Arrowm::target);

}  // namespace

void Arrowm::on_frame() {
    if (target) {
        transform().look_at(target->transform().position());
    }
}
