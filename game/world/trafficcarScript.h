#pragma once

// A path-following traffic car with four animated parts (its wheels), children 0..3 of its
// first child, that yields to the player (TrafficYield.h).

#include <cstddef>

#include "game/world/TrafficYield.h"

class trafficcarScript : public TrafficYield {
public:
    static constexpr std::size_t kAnimatedParts = 4;

    trafficcarScript() : TrafficYield(kAnimatedParts) {}
};
