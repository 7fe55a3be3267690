/*
 * Plays a death clip and a sound when something enters the character's trigger, then removes the
 * character after a delay run as a sequence.
 */
#include "game/world/CivillianHitTriger.h"

#include "platform/animation/animation.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration = platform::register_component<CivillianHitTriger>("CivillianHitTriger")
                              .field("HitSound", &CivillianHitTriger::HitSound);

}  // namespace

void CivillianHitTriger::on_trigger_enter(platform::SceneObject& /*other*/) {
    // The tag tested is the character's own, not that of the object that ran into it.
    if (!object().compare_tag("Soldier")) {
        return;
    }
    auto* animation = object().get_component<platform::Animation>();
    if (animation == nullptr) {
        engine().log().write("CivillianHitTriger on " + object().path() + ": no Animation to play");
        // Leaving here skips the sound and the removal too, so a character without an Animation
        // stays in the scene.
        return;
    }
    animation->play("death");
    HitSound->play();
    start_sequence(DestroyChar());
    engine().log().write("Death anim play");
}

platform::Sequence CivillianHitTriger::DestroyChar() {
    // The wait keeps the character present while the death clip plays.
    co_await platform::wait_seconds(2.5);
    engine().destroy(object());
}
