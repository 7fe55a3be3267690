#pragma once

// A frame clock that moves only when told to, or when the run waits on it: a run paced by it
// never sleeps.

#include <algorithm>

#include "app/runner/frame_clock.h"

namespace platform {

class TestClock final : public FrameClock {
public:
    double now() override { return now_; }
    void wait_until(double seconds) override { now_ = std::max(now_, seconds); }
    void pass(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

}  // namespace platform
