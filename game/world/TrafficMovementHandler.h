#pragma once

// A path-following traffic vehicle with ten animated parts. It stops while the player is in
// its trigger volume, on entry and again on every step of the stay, and goes on when the player
// leaves. Its waypoint mover is on its own object; the parts are children 0..9 of its first
// child.

#include <cstddef>

#include "platform/core/component.h"

class TrafficMovementHandler : public platform::Component {
public:
    static constexpr std::size_t kAnimatedParts = 10;

    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
