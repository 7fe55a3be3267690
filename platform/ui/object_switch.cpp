/*
 * Forwards show, hide and toggle requests to the scene object that owns the component, and
 * registers them as named operations for bindings.
 */
#include "platform/ui/object_switch.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace platform {

void ObjectSwitch::set_active(bool active) {
    object().set_active(active);
}

void ObjectSwitch::toggle() {
    // Nothing is cached here, so a change made elsewhere is respected.
    object().set_active(!object().active_self());
}

const bool ObjectSwitch::registered_ = [] {
    register_component<ObjectSwitch>("ObjectSwitch")
        .operation("set_active", &ObjectSwitch::set_active)
        .operation("show", &ObjectSwitch::show)
        .operation("hide", &ObjectSwitch::hide)
        .operation("toggle", &ObjectSwitch::toggle);
    return true;
}();

}  // namespace platform
