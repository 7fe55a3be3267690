/*
 * Registers and implements a pointer control that answers only while the Button on its own object
 * is not interactable, firing an event on a completed tap.
 */
#include "game/frontend/LockedButtonTap.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"

namespace {

const auto registration = platform::register_component<LockedButtonTap>("LockedButtonTap")
                              .field("on_locked_tap", &LockedButtonTap::on_locked_tap);

}  // namespace

bool LockedButtonTap::accepts_pointer() const {
    const auto* button = object().get_component<platform::Button>();
    return is_active_and_enabled() && button != nullptr && !button->interactable();
}

void LockedButtonTap::pointer_down() {
    pressed_ = accepts_pointer();
}

void LockedButtonTap::pointer_up(bool inside) {
    // The condition is checked again on release, so a button that became interactable during the
    // press fires nothing.
    const bool tap = pressed_ && inside && accepts_pointer();
    pressed_ = false;
    if (tap) {
        on_locked_tap.invoke();
    }
}
