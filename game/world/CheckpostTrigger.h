#pragma once

// A checkpost barrier: it opens while the player drives through and closes behind.

#include "platform/animation/animation.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class CheckpostTrigger : public platform::Component {
public:
    // The barrier, which carries the animation with the opening and closing clips.
    platform::Handle<platform::SceneObject> CheckpostTriger;
    // Taken from CheckpostTriger before the first frame.
    platform::Handle<platform::Animation> Anim;

    void on_first_frame() override;
    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
