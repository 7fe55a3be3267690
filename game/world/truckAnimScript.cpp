/*
 * Activates two linked objects on the player's entry, then destroys its own object. Each entry is
 * logged with its name and tag before the tag check, so ignored ones show in the log too.
 */
#include "game/world/truckAnimScript.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

const auto registration = platform::register_component<truckAnimScript>("truckAnimScript")
                              .field("Ramp", &truckAnimScript::Ramp)
                              .field("SliderPlane", &truckAnimScript::SliderPlane);

}  // namespace

void truckAnimScript::on_trigger_enter(platform::SceneObject& other) {
    engine().log().write("truckAnimScript: entered by " + other.name() + " tagged " + other.tag());
    if (!other.compare_tag("Player")) {
        return;
    }
    engine().log().write("truckAnimScript: player arrived, showing the ramp");
    // Both are shown before the destroy, since this component belongs to the destroyed object.
    Ramp->set_active(true);
    SliderPlane->set_active(true);
    // At once, so that no later contact in this frame can fire it again.
    engine().destroy_immediate(object());
}
