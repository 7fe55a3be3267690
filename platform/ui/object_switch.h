#pragma once

// A binding target that shows or hides its own scene object, so that a button, toggle or
// animation event in a scene file can open a panel that no game component references:
//
//     "on_click": [{"target": {"ref": PANEL_ID}, "operation": "set_active", "arg": true}]
//
// The component itself stays enabled while its object is inactive, so a later binding can show
// the object again.

#include "platform/core/component.h"

namespace platform {

class ObjectSwitch : public Component {
public:
    void set_active(bool active);
    void show() { set_active(true); }
    void hide() { set_active(false); }
    void toggle();

private:
    static const bool registered_;
};

}  // namespace platform
