#pragma once

// The follow camera rig: its object stays `distance` behind its target (horizontally, along the
// target's heading) and `height` above it, looking at the target. It holds that distance at any
// speed: what it smooths is the heading it looks along (at `rotation_damping`), its height (at
// `damping`, so bumps and a changed `height` are eased; climbing at v m/s it sits v / damping
// lower) and a changed `distance` (at `damping`). A new target is approached smoothly.
// It follows the target's render pose (Transform::render_position), so it moves with what is
// drawn. Runs in the after-frame hook, on scaled time, so it sees where the vehicle ended the
// frame.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class SceneObject;

class VehicleCamera : public Component {
public:
    Handle<SceneObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    // Rates per second at which the rig eases its height and distance and turns to the target's
    // heading; higher is stiffer; 0 or less follows at once.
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
    bool retarget_ = false;
    float yaw_ = 0.0f;
    float distance_ = 0.0f;
    // World height of the rig, eased.
    float level_ = 0.0f;
    // Left over from the previous target, dying away.
    Vec3 lag_;
};

}  // namespace platform
