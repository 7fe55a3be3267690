/*
 * Runs a state machine of boolean parameters over one ClipPlayer. on_create takes the shared
 * controller and copies its starting parameters, so set_bool changes this animator alone, then
 * enters the start state; on_enable puts the component on the animation system's list. Each
 * advance takes at most one transition before it moves the clip, so a clip started by a transition
 * is posed in the same frame. The events passed are called last, after the pose.
 */
#include "platform/animation/animator.h"

#include "platform/animation/animation_events.h"
#include "platform/animation/animation_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

const auto registration =
    register_component<Animator>("Animator").field("controller", &Animator::controller);

}  // namespace

std::string Animator::label() const {
    return "Animator on " + object().path();
}

void Animator::on_create() {
    if (controller.empty()) {
        return;
    }
    Result<std::shared_ptr<const AnimatorController>> found =
        AnimationSystem::of(engine()).controller(controller);
    if (!found) {
        engine().log().write(label() + ": " + found.error());
        return;
    }
    controller_ = std::move(found).value();
    parameters_ = controller_->parameters;
    enter(controller_->start);
}

void Animator::on_enable() {
    // listed_ makes repeated enabling add the animator just once.
    if (!listed_) {
        AnimationSystem::of(engine()).add(*this);
        listed_ = true;
    }
}

void Animator::set_bool(std::string_view name, bool value) {
    if (auto it = parameters_.find(name); it != parameters_.end()) {
        it->second = value;
        return;
    }
    if (reported_.insert(std::string(name)).second) {
        engine().log().write(label() + " has no parameter \"" + std::string(name) + "\"" +
                             (controller_ ? " in controller " + controller_->name : std::string()));
    }
}

bool Animator::get_bool(std::string_view name) const {
    const auto it = parameters_.find(name);
    return it != parameters_.end() && it->second;
}

bool Animator::has_parameter(std::string_view name) const {
    return parameters_.contains(name);
}

std::string Animator::current_state() const {
    if (!controller_ || state_ < 0) {
        return {};
    }
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

void Animator::enter(int state) {
    state_ = state;
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state)];
    if (s.clip) {
        player_.start(s.clip);
    } else {
        player_.stop();
    }
}

void Animator::advance(float step) {
    if (!controller_) {
        return;
    }
    for (const AnimatorTransition& t : controller_->transitions) {
        // A transition whose from is the current state passes even when to is that state too,
        // which restarts its clip. In state 1, "*" to 1 is skipped while "*" to 0 is tested.
        if (t.from != state_ && (t.from != AnimatorController::kAnyState || t.to == state_)) {
            continue;
        }
        bool holds = true;
        for (const auto& [param, wanted] : t.conditions) {
            holds = holds && get_bool(param) == wanted;
        }
        if (holds) {
            enter(t.to);
            break;
        }
    }
    if (!player_.playing()) {
        return;
    }
    // Read after any transition, since enter may have raised it, and before the events run, so
    // that a restart by a handler can be told apart.
    const std::uint64_t serial = player_.serial();
    const auto events = player_.update(object(), step, engine().log(), label());
    call_animation_events(*this, player_, serial, events);
}

}  // namespace platform
