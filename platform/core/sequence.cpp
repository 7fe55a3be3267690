/*
 * Destroys the coroutine frame a Sequence still holds when it is overwritten or dropped; after
 * release() it holds none.
 */
#include "platform/core/sequence.h"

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

}  // namespace platform
