/*
 * Passes a component's requests on through its object to the engine: enabling goes to reconcile(),
 * sequences and delayed calls go to the scheduler with the component as their owner. Whatever
 * reaches the engine needs an attached object.
 */
#include "platform/core/component.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

Transform& Component::transform() const {
    return object_->transform();
}

Engine& Component::engine() const {
    return object_->engine();
}

std::string Component::type_name() const {
    // typeid of the dereferenced pointer yields the most derived class, not Component.
    return type_ != nullptr ? type_->name : component_type_label(typeid(*this));
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Before attachment only the flag is kept.
    if (object_ != nullptr) {
        engine().reconcile(*this);
    }
}

SequenceId Component::start_sequence(Sequence sequence) {
    if (destroyed_ || !object_->active_in_hierarchy()) {
        engine().log().write("sequence of " + type_name() + " not started: " + object_->path() +
                             " is inactive");
        return {};
    }
    return engine().scheduler().start(*this, std::move(sequence));
}

void Component::stop_sequence(SequenceId id) {
    // Only ids listed as this component's own are passed on, so it cannot stop another's sequence.
    for (SequenceId own : sequences_) {
        if (own == id) {
            engine().scheduler().stop(id);
            return;
        }
    }
}

void Component::stop_all_sequences() {
    // Iterates over a copy, so stopping may change sequences_ without upsetting the loop.
    const std::vector<SequenceId> ids = sequences_;
    for (SequenceId id : ids) {
        engine().scheduler().stop(id);
    }
}

void Component::invoke_after(float seconds, std::function<void()> action, float repeat_seconds) {
    engine().scheduler().invoke_after(*this, seconds, std::move(action), repeat_seconds);
}

void Component::cancel_invokes() {
    engine().scheduler().cancel_invokes(*this);
}

}  // namespace platform
