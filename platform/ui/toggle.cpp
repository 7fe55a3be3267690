/*
 * Holds an on/off state and mirrors it in a checkmark image. Code, taps and clicks all reach
 * change(), which stores the state, updates the image and then tells the listeners. A click takes
 * pointer_down() and then pointer_up() inside, with the toggle accepting the pointer both times;
 * pressed_ links the two.
 */
#include "platform/ui/toggle.h"

#include "platform/core/component_registry.h"
#include "platform/ui/image.h"

namespace platform {

void Toggle::change(bool on, bool notify) {
    const bool changed = on != is_on_;
    is_on_ = on;
    show_state();
    if (notify && changed) {
        on_value_changed_.invoke(on);
    }
}

void Toggle::set_is_on(bool on) {
    change(on, true);
}

void Toggle::set_without_notify(bool on) {
    change(on, false);
}

void Toggle::set_interactable(bool interactable) {
    interactable_ = interactable;
    // Forgetting the press keeps a later release from counting as a click if the toggle has become
    // interactable again meanwhile.
    if (!interactable) {
        pressed_ = false;
    }
}

void Toggle::set_checkmark(Image* checkmark) {
    checkmark_ = checkmark;
    show_state();
}

void Toggle::switch_to(bool on) {
    if (interactable_) {
        set_is_on(on);
    }
}

void Toggle::pointer_down() {
    if (accepts_pointer()) {
        pressed_ = true;
    }
}

void Toggle::pointer_up(bool inside) {
    const bool click = pressed_ && inside && accepts_pointer();
    // Any release ends the press, even one outside, and it is cleared before listeners run.
    pressed_ = false;
    if (click) {
        set_is_on(!is_on_);
    }
}

void Toggle::show_state() {
    if (Image* checkmark = checkmark_.get()) {
        checkmark->set_enabled(is_on_);
    }
}

const bool Toggle::registered_ = [] {
    register_component<Toggle>("Toggle")
        .field("is_on", &Toggle::is_on_)
        .field("interactable", &Toggle::interactable_)
        .field("on_value_changed", &Toggle::on_value_changed_)
        .optional_field("checkmark", &Toggle::checkmark_)
        .operation("set_is_on", &Toggle::set_is_on)
        .operation("set_without_notify", &Toggle::set_without_notify)
        .operation("set_interactable", &Toggle::set_interactable);
    return true;
}();

}  // namespace platform
