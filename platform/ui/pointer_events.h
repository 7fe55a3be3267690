#pragma once

// Pointer down and up bindings for any control: on_pointer_down when a pointer presses the
// object, on_pointer_up when that pointer is released, wherever it is released. Both are
// invoked with no value.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"

namespace platform {

class PointerEvents : public Component, public PointerControl {
public:
    Event& on_pointer_down() { return on_pointer_down_; }
    Event& on_pointer_up() { return on_pointer_up_; }
    bool is_held() const { return held_; }

    bool accepts_pointer() const override { return is_active_and_enabled(); }
    void pointer_down() override;
    void pointer_up(bool inside) override;

    void on_disable() override { held_ = false; }

private:
    static const bool registered_;

    Event on_pointer_down_;
    Event on_pointer_up_;
    bool held_ = false;
};

}  // namespace platform
