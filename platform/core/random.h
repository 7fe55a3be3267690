#pragma once

// The engine's random numbers: one seeded generator, so a run with the same seed and inputs
// draws the same numbers. The algorithms are our own, not the standard library's
// distributions, so results do not depend on the compiler.

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next_u64();
    // Uniform in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    // Uniform in [min, max].
    float range(float min, float max);
    // Uniform in [0, 1].
    float value();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t state_[4] = {};
};

}  // namespace platform
