#pragma once

// The autopilot's hands: taps on the on-screen buttons, taps on the screen, buttons and joysticks
// held, the driving keys through Input::queue_key. A control is found as the active, enabled one
// under a root whose tap or press calls the operation a player means. What is held stays held until
// let go or release_all(). Main thread only.
//
// By keys, a tap on a button is made as a player without a pointer makes it: one arrow key at a
// time towards the button from the control with the focus (focus_navigator.h), along the longer
// way to it, or the other way when that press left the focus where it was, then Enter once the
// focus is on it.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"

class PlayerInputs {
public:
    PlayerInputs(platform::Engine& engine, bool buttons_by_keys);

    // Taps the active button under `root` that calls `operation`; false when there is none, a
    // full-screen ad covers the game, or the last tap was too recent for a player. By keys, true
    // once Enter is pressed on it, false while the arrows are on their way.
    bool click(platform::SceneObject& root, std::string_view operation);
    // Taps the screen where `target` is drawn, the way a finger does (device_pointer.h): the
    // topmost control there takes it. False when it is not on a canvas or the last tap was too
    // recent.
    bool tap_on_screen(const platform::SceneObject& target);
    // Holds or lets go of the on-screen button under `root` whose press calls `operation`.
    void hold_button(platform::SceneObject& root, std::string_view operation, bool held);
    // Deflects the first joystick under `root`, each axis -1..1.
    void deflect(platform::SceneObject& root, float horizontal, float vertical);
    void hold_key(platform::Key key, bool held);
    void release_all();

private:
    bool press_by_keys(platform::SceneObject& button);

    platform::Engine& engine_;
    bool tap_due();
    bool ad_covers() const;

    bool by_keys_ = false;
    double last_click_ = -1.0;
    // Where the focus was when the last arrow went, and whether it went across.
    platform::Handle<platform::SceneObject> arrow_from_;
    bool arrow_across_ = false;
    std::vector<platform::Key> held_keys_;
    std::vector<platform::Handle<platform::Component>> held_buttons_;
    std::vector<platform::Handle<platform::Component>> deflected_;
};
