#pragma once

// An event that calls bound operations of components by name, in the order they were bound,
// and then code listeners. Scene files bind UI events (clicks, pointer down and up, value
// changes) and animation events this way.

#include <functional>
#include <vector>

#include "platform/core/argument.h"
#include "platform/core/handle.h"

namespace platform {

class Component;
struct OperationInfo;

class Event {
public:
    struct Binding {
        Handle<Component> target;
        const OperationInfo* operation = nullptr;
        // Used when set; otherwise the value the event is invoked with is passed on.
        bool has_argument = false;
        Argument argument;
    };

    void add_binding(Binding binding) { bindings_.push_back(std::move(binding)); }
    void add_listener(std::function<void(const Argument&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void clear() {
        bindings_.clear();
        listeners_.clear();
    }
    bool empty() const { return bindings_.empty() && listeners_.empty(); }
    const std::vector<Binding>& bindings() const { return bindings_; }

    // Bindings whose target has been destroyed are skipped. An exception thrown by one call is
    // logged on the target's engine and the rest still run.
    void invoke(const Argument& value = {}) const;

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void(const Argument&)>> listeners_;
};

}  // namespace platform
