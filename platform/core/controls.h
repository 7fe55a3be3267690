#pragma once

// What a player can do to a control, as interfaces that control components implement.
//
// The UI, the on-screen joystick and the headless runner's script commands drive controls
// through these, so a script's `click` fires the same bindings a touch would. All main thread.

#include <string>

namespace platform {

// Buttons and any control with pointer bindings.
class PointerControl {
public:
    virtual ~PointerControl() = default;
    // Whether the control reacts at all (a non-interactable button does not).
    virtual bool accepts_pointer() const { return true; }
    virtual void pointer_down() = 0;
    // `inside`: the pointer was released over the control, which makes a press a click.
    virtual void pointer_up(bool inside) = 0;
};

// Sliders: a value set by dragging, clamped to the control's range; listeners are told.
class ValueControl {
public:
    virtual ~ValueControl() = default;
    virtual void drag_to(float value) = 0;
    virtual float current_value() const = 0;
};

// Toggles: switched on or off by a tap; listeners are told when the state changes.
class ToggleControl {
public:
    virtual ~ToggleControl() = default;
    virtual void switch_to(bool on) = 0;
    virtual bool is_on() const = 0;
};

// Joysticks: horizontal and vertical deflection in -1..1; 0, 0 when released.
class StickControl {
public:
    virtual ~StickControl() = default;
    virtual void deflect(float horizontal, float vertical) = 0;
};

// Scroll views: turned by a mouse wheel, in notches: `right` of a tilt or a sideways wheel,
// `up` away from the player (negative towards).
class WheelControl {
public:
    virtual ~WheelControl() = default;
    virtual void turn_wheel(float right, float up) = 0;
};

// Anything that shows a text.
class TextDisplay {
public:
    virtual ~TextDisplay() = default;
    virtual std::string displayed_text() const = 0;
};

}  // namespace platform
