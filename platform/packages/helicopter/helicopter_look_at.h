#pragma once

// Aims its object's forward axis at `target` (the helicopter's guidance arrow), in the
// after-frame hook so that it sees where everything ended the frame.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

class SceneObject;

class HelicopterLookAt : public Component {
public:
    Handle<SceneObject> target;
    // Degrees per second; 0 turns at once.
    float turn_speed = 0.0f;

    void set_target(SceneObject* new_target) { target = new_target; }

    void on_after_frame() override;
};

}  // namespace platform
