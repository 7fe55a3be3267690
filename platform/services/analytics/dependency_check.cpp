/*
 * Carries one status from the thread that calls finish() to the main thread. A single mutex guards
 * the flag, the status and the continuation. run_continuation() does not test done_, so its caller
 * must know the check is done.
 */
#include "platform/services/analytics/dependency_check.h"

#include <utility>

namespace platform {

bool DependencyCheck::is_done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

DependencyStatus DependencyCheck::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void DependencyCheck::continue_on_main_thread(Continuation continuation) {
    std::lock_guard lock(mutex_);
    continuation_ = std::move(continuation);
}

void DependencyCheck::finish(DependencyStatus status) {
    {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
        status_ = status;
    }
    finished_.notify_all();
}

void DependencyCheck::wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
}

bool DependencyCheck::run_continuation() {
    Continuation continuation;
    DependencyStatus status{};
    {
        std::lock_guard lock(mutex_);
        if (!continuation_) {
            return false;
        }
        // Taken out under the lock but called after it is released, so the continuation may use
        // this check, even to set a follow-up continuation, without deadlocking.
        continuation = std::move(continuation_);
        continuation_ = nullptr;
        status = status_;
    }
    continuation(status);
    return true;
}

}  // namespace platform
