/*
 * Counts the player's contacts with this obstacle on the shared gameplay controller, shows the
 * total and starts the level failure at the limit. Once is kept per obstacle while HitCount is
 * shared, so hits on different obstacles add up.
 */
#include "game/world/HitCollider.h"

#include <string>

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace {

const auto registration =
    platform::register_component<HitCollider>("HitCollider").field("Once", &HitCollider::Once);

constexpr int kHitsToFail = 3;

}  // namespace

void HitCollider::on_trigger_enter(platform::SceneObject& other) {
    if (!other.compare_tag("Player") || Once) {
        return;
    }
    // Set before counting, so further entries are ignored until on_trigger_exit clears it.
    Once = true;
    Gameplay_Script_Handler& controller = *Gameplay_Script_Handler::gsh;
    controller.HitCount += 1;
    if (controller.HitCount >= kHitsToFail) {
        // Run by this obstacle: the failure is never delivered if the obstacle goes first.
        start_sequence(controller.Delayed_LevelFail_dialogue());
    }
    // The hit is already counted and any failure already started, so a missing Text costs only the
    // display.
    auto* text = controller.HitCountBox->get_component_in_children<platform::Text>(true);
    if (text == nullptr) {
        engine().log().write("HitCollider on " + object().path() + ": HitCountBox " +
                             controller.HitCountBox->path() + " has no Text");
        return;
    }
    // After the second hit this reads "2/3".
    text->set_text(std::to_string(controller.HitCount) + "/" + std::to_string(kHitsToFail));
}

void HitCollider::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        Once = false;
    }
}
