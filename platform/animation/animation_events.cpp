/*
 * Delivers the events a clip has passed, in the order given, to the components beside the
 * animating one. For each event it first checks that the owner may go on, then gathers the
 * components that have the operation, then calls them. An operation may change the object or its
 * components, so handles and the player's serial are tested again as the calls proceed.
 */
#include "platform/animation/animation_events.h"

#include <exception>

#include "platform/animation/clip_player.h"
#include "platform/core/component_registry.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"

namespace platform {

void call_animation_events(Component& owner, const ClipPlayer& player, std::uint64_t serial,
                           const std::vector<const AnimationEvent*>& events) {
    // An operation may destroy the owner. The handle is tested first in the loop because `owner`
    // can't be touched once it's gone.
    const Handle<Component> self(&owner);
    const std::string clip = player.clip() ? player.clip()->name : std::string();
    for (const AnimationEvent* event : events) {
        if (!self || !owner.is_active_and_enabled() || player.serial() != serial) {
            return;
        }
        SceneObject& object = owner.object();
        // Gathered before the first call, as an operation may add or remove components while the
        // index loop runs. A target destroyed by an earlier one shows as null below and is
        // skipped.
        std::vector<Handle<Component>> targets;
        std::vector<const OperationInfo*> operations;
        for (std::size_t i = 0; i < object.component_count(); ++i) {
            Component& c = object.component(i);
            if (c.type() == nullptr) {
                continue;
            }
            if (const OperationInfo* op = c.type()->operation(event->operation)) {
                targets.emplace_back(&c);
                operations.push_back(op);
            }
        }
        if (targets.empty()) {
            owner.engine().log().write(owner.type_name() + " on " + object.path() + ": clip \"" +
                                       clip + "\" has an event \"" + event->operation +
                                       "\" and no component here has that operation");
            continue;
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Component* target = targets[i].get();
            if (target == nullptr) {
                continue;
            }
            const OperationInfo& op = *operations[i];
            Argument argument = event->has_argument ? event->argument : Argument{};
            // A whole number in the clip file arrives as an int, so 2 is passed as 2.0 to an
            // operation taking a float. The reverse isn't converted: 2.5 for an int is reported
            // and the call skipped.
            if (op.argument == ArgumentKind::kFloat && std::holds_alternative<int>(argument)) {
                argument = static_cast<float>(std::get<int>(argument));
            }
            const std::string hook = "animation event " + event->operation;
            if (op.argument != ArgumentKind::kNone && argument_kind(argument) != op.argument) {
                detail::EngineAccess::report_exception(
                    owner.engine(), target, hook,
                    std::string("the operation takes ") + argument_kind_name(op.argument) +
                        " and the event passes " + argument_kind_name(argument_kind(argument)));
                continue;
            }
            // Caught for each call, so that one failing operation doesn't keep the remaining
            // targets and events from theirs.
            try {
                op.call(*target, argument);
            } catch (const std::exception& e) {
                detail::EngineAccess::report_exception(owner.engine(), target, hook, e.what());
            }
        }
    }
}

}  // namespace platform
