#pragma once

// Steers the ship: the joystick gives ahead, astern and turning, the up and down buttons keep
// the body awake, and ahead speed ramps up from 5 through timed steps. The vessel is moved in
// its own axes once per physics step (no forces) and put back at its starting height after
// every step. Its body is kinematic while there is no input and dynamic while the player steers.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/packages/joystick/joystick.h"

class SubmarineController : public platform::Component {
public:
    // World units per second.
    float ForwardSpeed = 0.0f;
    float BackWardSpeed = 0.0f;
    float UpSpeed = 0.0f;
    float DownSpeed = 0.0f;
    // Degrees per second.
    float turnSpeed = 0.0f;
    // Carries a Rigidbody.
    platform::Handle<platform::SceneObject> Movable;
    platform::Handle<platform::Joystick> Joystick;

    // The current ramp speed; back to 5 whenever the vessel is idle.
    float forwardStart = 5.0f;
    // The world height the vessel is held at, taken before the first frame.
    float test = 0.0f;
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    // Ahead, astern and turning act only from the second physics step on.
    bool underWater = false;

    void on_first_frame() override;
    void on_physics_step() override;

    void UpBtnPressed() { up = true; }
    void UpBtnReleased() { up = false; }
    void DownBtnPressed() { down = true; }
    void DownBtnReleased() { down = false; }
    // The joystick overwrites these four flags every physics step.
    void ForwardBtnPressed() { forward = true; }
    void ForwardBtnReleased() { forward = false; }
    void BackWardBtnPressed() { back = true; }
    void BackWardBtnReleased() { back = false; }
    void LeftBtnPressed() { left = true; }
    void LeftBtnReleased() { left = false; }
    void RightBtnPressed() { right = true; }
    void RightBtnReleased() { right = false; }

    void MoveProcess();
    void turnProcess();
    // One ramp step, scaled time: after 0.1 s one move ahead by `forwardStart` over a physics
    // step, then `forwardStart` + 0.02. Every ahead step below the top speed starts one, so
    // several run at once.
    platform::Sequence IncreaseSpeed();

private:
    void read_joystick();
};
