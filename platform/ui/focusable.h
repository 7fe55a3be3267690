#pragma once

// What a control does to be reached by the keys and a gamepad (focus_navigator.h): buttons,
// toggles and sliders implement it. Main thread.

namespace platform {

enum class FocusMove { kUp, kDown, kLeft, kRight };

class Focusable {
public:
    virtual ~Focusable() = default;
    // Interactable, enabled on an active object, and not left out of key navigation.
    virtual bool takes_focus() const = 0;
    // Whether the back action presses it.
    virtual bool answers_back() const { return false; }
    // A move the control uses itself while it has the focus (a slider along its own axis
    // changes its value); true when it did, and the focus stays where it is.
    virtual bool take_move(FocusMove /*move*/) { return false; }
};

}  // namespace platform
