#pragma once

// An ordered list of callbacks that may each belong to a component. Listeners run in the order
// they were added; one with an owner is dropped once the owner is destroyed, one without runs
// until removed. Main thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

class Component;

class OwnedListeners {
public:
    using Id = std::uint32_t;

    Id add(std::function<void()> listener, Handle<Component> owner);
    void remove(Id id);

    // Runs every live listener. One that throws and has an owner is reported to the owner's
    // engine as an exception in `what`; the exception of one without an owner goes to
    // `unowned_failure`, called inside the handler, so it may rethrow it with `throw;`.
    void raise(const char* what, const std::function<void(const std::exception&)>& unowned_failure);

private:
    struct Listener {
        Id id;
        std::function<void()> call;
        Handle<Component> owner;
        bool owned;
    };

    std::vector<Listener> listeners_;
    Id next_id_ = 1;
};

}  // namespace platform
