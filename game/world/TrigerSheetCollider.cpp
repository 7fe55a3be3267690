/*
 * Activates the linked object when something tagged "Player" enters; other objects are ignored,
 * and a repeated entry only sets it active again.
 */
#include "game/world/TrigerSheetCollider.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<TrigerSheetCollider>("TrigerSheetCollider")
                              .field("LiveCharcter", &TrigerSheetCollider::LiveCharcter);

}  // namespace

void TrigerSheetCollider::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        LiveCharcter->set_active(true);
    }
}
