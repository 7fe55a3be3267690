#include "platform/core/sequence.h"

#include "platform/core/scheduler.h"

namespace platform {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();  // never started
    }
}

namespace detail {

void TimedWait::await_suspend(Sequence::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->park(promise.id, static_cast<int>(clock), seconds);
}

void ConditionWait::await_suspend(Sequence::Handle h) {
    auto& promise = h.promise();
    promise.scheduler->park_until(promise.id, std::move(condition));
}

}  // namespace detail

}  // namespace platform
