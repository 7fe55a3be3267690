/*
 * Tracks whether a pointer is held on the control and invokes an event on press and on release.
 */
#include "platform/ui/pointer_events.h"

#include "platform/core/component_registry.h"

namespace platform {

void PointerEvents::pointer_down() {
    // Set before the event, so a listener asking is_held() already sees the press.
    held_ = true;
    on_pointer_down_.invoke();
}

void PointerEvents::pointer_up(bool /*inside*/) {
    held_ = false;
    on_pointer_up_.invoke();
}

const bool PointerEvents::registered_ = [] {
    register_component<PointerEvents>("PointerEvents")
        .field("on_pointer_down", &PointerEvents::on_pointer_down_)
        .field("on_pointer_up", &PointerEvents::on_pointer_up_);
    return true;
}();

}  // namespace platform
