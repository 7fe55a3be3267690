#pragma once

// The yielding shared by the traffic vehicles: a vehicle that follows a path with the waypoint
// mover on its own scene object and whose first child holds its animated parts (wheels,
// drivers) as children 0..parts-1, each with an Animation. It stops while the player is in its
// trigger volume, on entry and again on every step of the stay, and goes on when the player
// leaves.

#include <cstddef>

#include "platform/core/component.h"

class TrafficYield : public platform::Component {
public:
    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;

protected:
    explicit TrafficYield(std::size_t animated_parts) : animated_parts_(animated_parts) {}

private:
    // Pauses the waypoint mover, then stops the animation of each part.
    void stop_for_player();
    // Resumes the waypoint mover, then plays each part's default clip.
    void go_on();

    std::size_t animated_parts_;
};
