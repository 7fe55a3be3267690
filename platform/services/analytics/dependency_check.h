#pragma once

// One asynchronous check-and-fix of the analytics SDK's dependencies.
//
// The check runs in the SDK's background and finishes with a status. Its continuation runs on
// the main thread, in the SDK's pass of a frame (step 7, systems' animate) once the check has
// finished; never on the background thread and never inside continue_on_main_thread itself.

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/services/analytics/dependency_status.h"

namespace platform {

class DependencyCheck {
public:
    using Continuation = std::function<void(DependencyStatus status)>;

    // Any thread.
    bool is_done() const;
    // kUnavailableOther until the check is done.
    DependencyStatus status() const;

    // Main thread. Replaces a continuation that has not run yet; one given after the first has
    // run runs in a later pass.
    void continue_on_main_thread(Continuation continuation);

    // --- For SDK implementations ------------------------------------------------------------

    // The background work is over; any thread. Only the first call counts.
    void finish(DependencyStatus status);
    // Main thread: blocks until finish() has been called.
    void wait() const;
    // Main thread, once done: runs the continuation given, if any, and returns whether it ran.
    bool run_continuation();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool done_ = false;
    DependencyStatus status_ = DependencyStatus::kUnavailableOther;
    Continuation continuation_;
};

}  // namespace platform
