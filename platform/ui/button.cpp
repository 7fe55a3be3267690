#include "platform/ui/button.h"

#include "platform/core/component_registry.h"

namespace platform {

void Button::set_interactable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pressed_ = false;
    }
}

void Button::pointer_down() {
    if (accepts_pointer()) {
        pressed_ = true;
    }
}

void Button::pointer_up(bool inside) {
    const bool click = pressed_ && inside && accepts_pointer();
    pressed_ = false;
    if (click) {
        on_click_.invoke();
    }
}

const bool Button::registered_ = [] {
    register_component<Button>("Button")
        .field("interactable", &Button::interactable_)
        .field("on_click", &Button::on_click_)
        .operation("set_interactable", &Button::set_interactable);
    return true;
}();

}  // namespace platform
