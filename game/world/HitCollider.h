#pragma once

// An obstacle. Each contact with the player adds one hit to the level's single counter on the
// gameplay controller (`gsh`); the third hit fails the level about 2 s later. One contact counts
// once however long it lasts.

#include "platform/core/component.h"

class HitCollider : public platform::Component {
public:
    // A hit is being counted; cleared when the player leaves.
    bool Once = false;

    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
