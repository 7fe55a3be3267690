#pragma once

// A button: a press released over it is a click, which fires on_click while it is interactable.
// A button that is not interactable ignores pointers altogether; making it so cancels a press
// in progress.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"

namespace platform {

class Button : public Component, public PointerControl {
public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    // Held down by a pointer that has not been released yet.
    bool is_pressed() const { return pressed_; }
    // Invoked with no value.
    Event& on_click() { return on_click_; }

    bool accepts_pointer() const override { return interactable_ && is_active_and_enabled(); }
    void pointer_down() override;
    void pointer_up(bool inside) override;

    void on_disable() override { pressed_ = false; }

private:
    static const bool registered_;

    bool interactable_ = true;
    Event on_click_;
    bool pressed_ = false;
};

}  // namespace platform
