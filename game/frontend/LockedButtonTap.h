#pragma once

// On a button's object: a tap (a press released over it) while that button is not interactable
// fires `on_locked_tap`, so that a locked control can say why nothing happens. While the button
// is interactable it takes no part. Main thread.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"

class LockedButtonTap : public platform::Component, public platform::PointerControl {
public:
    platform::Event on_locked_tap;

    bool accepts_pointer() const override;
    void pointer_down() override;
    void pointer_up(bool inside) override;

    void on_disable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};
