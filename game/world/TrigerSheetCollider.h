#pragma once

// Shows a character when the player arrives; it stays shown.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class TrigerSheetCollider : public platform::Component {
public:
    platform::Handle<platform::SceneObject> LiveCharcter;

    void on_trigger_enter(platform::SceneObject& other) override;
};
