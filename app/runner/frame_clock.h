#pragma once

// The clock a run in real time takes its frame steps from and waits on for its frame cap:
// seconds on a monotonic clock. Tests drive one of their own.

#include <memory>

namespace platform {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double now() = 0;
    // Returns once now() has reached `seconds`; at once when it has already.
    virtual void wait_until(double seconds) = 0;
};

// std::chrono::steady_clock, waiting by sleeping.
std::unique_ptr<FrameClock> make_steady_frame_clock();

}  // namespace platform
