#pragma once

// A path-following traffic car with four animated parts (its wheels). It stops while the player
// is in its trigger volume, on entry and again on every step of the stay, and goes on when the
// player leaves. Its waypoint mover is on its own object; the parts are children 0..3 of its
// first child.

#include <cstddef>

#include "platform/core/component.h"

class trafficcarScript : public platform::Component {
public:
    static constexpr std::size_t kAnimatedParts = 4;

    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
