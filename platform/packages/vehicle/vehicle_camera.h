#pragma once

// The follow camera rig: its object stays `distance` behind its target (horizontally, along the
// target's heading) and `height` above it, looking at the target, and moves there smoothly.
// Runs in the after-frame hook, on scaled time, so it sees where the vehicle ended the frame.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

class SceneObject;

class VehicleCamera : public Component {
public:
    Handle<SceneObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    // Rates per second at which the rig closes the gap to where it should be and turns to the
    // target's heading; higher is stiffer.
    float damping = 4.0f;
    float rotation_damping = 3.0f;
    // The rig looks at this far above the target's origin.
    float look_height = 1.0f;

    // Starts following `vehicle`; a rig that followed nothing jumps into place at once.
    void follow(SceneObject* vehicle);
    // Jumps into place on the next frame.
    void snap() { snap_ = true; }

    void on_after_frame() override;

private:
    bool snap_ = true;
    float yaw_ = 0.0f;
};

}  // namespace platform
