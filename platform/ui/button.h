#pragma once

// A button: a press released over it is a click, which fires on_click while it is interactable.
// A button that is not interactable ignores pointers altogether; making it so cancels a press
// in progress. Its state (disabled over pressed over highlighted over normal) picks a colour
// of its colour block, which tints its target graphic, the graphic on its own object unless
// set; highlighted means a mouse pointer hovers over it (Canvas::pointer_hover).
//
// The keys and a gamepad reach it (focus_navigator.h) unless it is not `navigable` (the HUD's
// buttons, up while the arrows drive); a button marked `back` is what the back action presses
// on its screen.

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/focusable.h"

namespace platform {
class Graphic;
}

namespace platform {

enum class ButtonState { kNormal, kHighlighted, kPressed, kDisabled };

struct ColorBlock {
    Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    constexpr bool operator==(const ColorBlock&) const = default;
};

class Button : public Component, public PointerControl, public Focusable {
public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    // Held down by a pointer that has not been released yet.
    bool is_pressed() const { return pressed_; }
    // Invoked with no value.
    Event& on_click() { return on_click_; }

    ColorBlock colors() const;
    void set_colors(const ColorBlock& colors);
    // The graphic on the button's own object when none is set.
    Graphic* target_graphic() const;
    void set_target_graphic(Graphic* graphic);
    bool is_highlighted() const { return highlighted_; }
    void set_highlighted(bool highlighted);
    ButtonState state() const;
    Color state_color() const;

    bool accepts_pointer() const override { return interactable_ && is_active_and_enabled(); }
    void pointer_down() override;
    void pointer_up(bool inside) override;

    bool navigable() const { return navigable_; }
    void set_navigable(bool navigable) { navigable_ = navigable; }
    void set_back(bool back) { back_ = back; }

    bool takes_focus() const override { return navigable_ && accepts_pointer(); }
    bool answers_back() const override { return back_; }

    void on_enable() override { apply_tint(); }
    void on_disable() override;

private:
    static const bool registered_;

    bool interactable_ = true;
    bool navigable_ = true;
    bool back_ = false;
    Event on_click_;
    bool pressed_ = false;
    bool highlighted_ = false;
    Color normal_color_ = ColorBlock{}.normal;
    Color highlighted_color_ = ColorBlock{}.highlighted;
    Color pressed_color_ = ColorBlock{}.pressed;
    Color disabled_color_ = ColorBlock{}.disabled;
    Handle<Graphic> target_graphic_;

    void apply_tint();
};

}  // namespace platform
