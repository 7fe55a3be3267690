#pragma once

// A toggle: on or off, switched by a click while interactable. set_is_on and clicks invoke
// on_value_changed with the new state (a bool) when it changed; set_without_notify changes it
// silently. The checkmark image, when set, is enabled exactly while the toggle is on.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/focusable.h"

namespace platform {

class Image;

class Toggle : public Component, public ToggleControl, public PointerControl, public Focusable {
public:
    bool is_on() const override { return is_on_; }
    void set_is_on(bool on);
    void set_without_notify(bool on);
    Event& on_value_changed() { return on_value_changed_; }
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    void set_checkmark(Image* checkmark);

    // ToggleControl: a tap that leaves the toggle `on`, ignored while not interactable.
    void switch_to(bool on) override;

    bool accepts_pointer() const override { return interactable_ && is_active_and_enabled(); }
    void pointer_down() override;
    void pointer_up(bool inside) override;

    bool takes_focus() const override { return accepts_pointer(); }

    void on_enable() override { show_state(); }
    void on_disable() override { pressed_ = false; }

private:
    void change(bool on, bool notify);
    void show_state();

    static const bool registered_;

    bool is_on_ = false;
    bool interactable_ = true;
    Event on_value_changed_;
    Handle<Image> checkmark_;
    bool pressed_ = false;
};

}  // namespace platform
