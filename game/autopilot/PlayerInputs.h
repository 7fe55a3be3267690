#pragma once

// The autopilot's hands: taps on the on-screen buttons, taps on the screen, buttons and joysticks
// held, the driving keys through Input::queue_key. A control is found as the active, enabled one
// under a root whose tap or press calls the operation a player means. What is held stays held until
// let go or release_all(). Main thread only.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"

class PlayerInputs {
public:
    explicit PlayerInputs(platform::Engine& engine);

    // Taps the active button under `root` that calls `operation`; false when there is none, a
    // full-screen ad covers the game, or the last tap was too recent for a player.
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
    platform::Engine& engine_;
    bool tap_due();
    bool ad_covers() const;

    double last_click_ = -1.0;
    std::vector<platform::Key> held_keys_;
    std::vector<platform::Handle<platform::Component>> held_buttons_;
    std::vector<platform::Handle<platform::Component>> deflected_;
};
