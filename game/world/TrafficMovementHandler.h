#pragma once

// A path-following traffic vehicle with ten animated parts, children 0..9 of its first child,
// that yields to the player (TrafficYield.h).

#include <cstddef>

#include "game/world/TrafficYield.h"

class TrafficMovementHandler : public TrafficYield {
public:
    static constexpr std::size_t kAnimatedParts = 10;

    TrafficMovementHandler() : TrafficYield(kAnimatedParts) {}
};
