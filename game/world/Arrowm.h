#pragma once

// A pointer arrow: every frame its forward axis is turned to point at `target`. With no target
// it stays as it is.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class Arrowm : public platform::Component {
public:
    platform::Handle<platform::SceneObject> target;

    void on_frame() override;
};
