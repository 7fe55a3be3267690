/*
 * Turns the JSON text of an animator controller into parameters, states and transitions, with
 * state names checked and stored as indices. parse reads parameters and states first, because the
 * start state and read_transition look names up in what has been read so far. Clips come through
 * the AnimationSystem passed in, and a clip that cannot be had fails the whole controller. The
 * first fault ends the parse through fail or require, inside the guard_content call that yields
 * the Result.
 */
#include "platform/animation/animator_controller.h"

#include "platform/animation/animation_system.h"
#include "platform/core/detail/content_json.h"

namespace platform {

namespace {

using detail::check_keys;
using detail::check_unique_keys;
using detail::fail;
using detail::JsonKey;
using detail::JsonNode;
using detail::JsonType;
using detail::require;

// Needs the controller's parameters and states complete, as it resolves names against them. With
// states Idle and Show, from "*" to "Show" gives from -1 and to 1. The text "*" is taken as any
// state before the states are searched, so a state of that name cannot be singled out as a source.
AnimatorTransition read_transition(const JsonNode& t, const AnimatorController& controller,
                                   const std::string& file, const std::string& where) {
    const JsonNode* from = t.find("from");
    const JsonNode* to = t.find("to");
    if (from == nullptr || !from->is_string() || to == nullptr || !to->is_string()) {
        fail(file, where, "expected {\"from\": state or \"*\", \"to\": state, \"when\": {...}}");
    }
    require(check_keys(t, {JsonKey{"from"}, JsonKey{"to"}, JsonKey{"when"}}, file, where));
    AnimatorTransition transition;
    transition.from =
        from->text() == "*" ? AnimatorController::kAnyState : controller.state_index(from->text());
    transition.to = controller.state_index(to->text());
    // state_index gives -2 for an unknown name, distinct from kAnyState at -1, so an unknown
    // source is not taken for "*". A target has no any-state form, so every negative is refused.
    // When both are unknown, the target is the one named.
    if (transition.from == -2 || transition.to < 0) {
        fail(file, where,
             detail::quoted_text(transition.to < 0 ? to->text() : from->text()) +
                 " is not one of the states");
    }
    // Without "when" the conditions stay empty, and Animator::advance then finds that they hold on
    // every check.
    if (const JsonNode* when = t.find("when")) {
        if (!when->is_object()) {
            fail(file, where, "when: expected an object of parameters and true/false");
        }
        require(check_unique_keys(*when, file, where, "when: "));
        for (const JsonNode& value : *when) {
            const std::string param(value.key());
            // Animator::get_bool answers false for an unknown name, so a misspelt parameter wanted
            // as false would hold unnoticed; it is refused here instead.
            if (!controller.parameters.contains(param)) {
                fail(file, where,
                     "when: " + detail::quoted_text(param) + " is not one of the parameters");
            }
            if (!value.is_bool()) {
                fail(file, where, "when: " + detail::quoted_text(param) + " must be true or false");
            }
            transition.conditions.emplace_back(param, value.as_bool());
        }
    }
    return transition;
}

}  // namespace

int AnimatorController::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -2;
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::parse(std::string_view json,
                                                                      std::string name,
                                                                      AnimationSystem& clips,
                                                                      const std::string& file) {
    return detail::guard_content(file, [&] {
        const detail::JsonDocument parsed = require(detail::parse_json(json, file));
        const JsonNode& doc = parsed.root();
        if (!doc.is_object()) {
            fail(file, "", "expected an object with \"states\"");
        }
        require(check_keys(
            doc,
            {JsonKey{"parameters"}, JsonKey{"states"}, JsonKey{"start", JsonType::kString},
             JsonKey{"transitions", JsonType::kArray}},
            file, ""));
        auto controller = std::make_shared<AnimatorController>();
        controller->name = std::move(name);
        if (const JsonNode* parameters_node = doc.find("parameters")) {
            if (!parameters_node->is_object()) {
                fail(file, "", "parameters: expected an object of names and true/false");
            }
            require(check_unique_keys(*parameters_node, file, "", "parameters: "));
            for (const JsonNode& value : *parameters_node) {
                if (!value.is_bool()) {
                    fail(file, "",
                         "parameters: " + detail::quoted_text(value.key()) +
                             " must be true or false, not " + value.describe());
                }
                controller->parameters.emplace(value.key(), value.as_bool());
            }
        }
        const JsonNode* states_node = doc.find("states");
        // An empty list is refused because start defaults to index 0, which Animator::enter uses
        // without a range check.
        if (states_node == nullptr || !states_node->is_array() || states_node->empty()) {
            fail(file, "", "states: expected an array of at least one state");
        }
        for (std::size_t i = 0; i < states_node->size(); ++i) {
            const JsonNode& s = (*states_node)[i];
            const std::string where = "states[" + std::to_string(i) + "]";
            const JsonNode* state_name = s.find("name");
            if (state_name == nullptr || !state_name->is_string() || state_name->text().empty()) {
                fail(file, where, "expected {\"name\": ..., \"clip\": ...}");
            }
            require(check_keys(s, {JsonKey{"name"}, JsonKey{"clip"}}, file, where));
            AnimatorState state;
            state.name = state_name->as_string();
            // This state is not pushed yet, so a hit is an earlier one of the same name. Names
            // must be unique because state_index returns the first match.
            if (controller->state_index(state.name) >= 0) {
                fail(file, where, "a second state named " + detail::quoted_text(state.name));
            }
            // A null clip reads like an absent one: state.clip stays empty, and entering the state
            // stops the player.
            if (const JsonNode* clip = s.find("clip"); clip != nullptr && !clip->is_null()) {
                if (!clip->is_string()) {
                    fail(file, where, "clip: expected a clip name, found " + clip->describe());
                }
                Result<std::shared_ptr<const AnimationClip>> found = clips.clip(clip->text());
                if (!found) {
                    fail(file, where, found.error());
                }
                state.clip = std::move(found).value();
            }
            controller->states.push_back(std::move(state));
        }
        if (const JsonNode* start_node = doc.find("start")) {
            // Looked up once all states are read, so it may name any of them, wherever "start"
            // stands in the file.
            controller->start = controller->state_index(start_node->text());
            if (controller->start < 0) {
                fail(file, "", "start: " + start_node->describe() + " is not one of the states");
            }
        }
        // File order is kept, since Animator::advance takes the first transition that applies.
        if (const JsonNode* transitions_node = doc.find("transitions")) {
            for (std::size_t i = 0; i < transitions_node->size(); ++i) {
                controller->transitions.push_back(
                    read_transition((*transitions_node)[i], *controller, file,
                                    "transitions[" + std::to_string(i) + "]"));
            }
        }
        return controller;
    });
}

}  // namespace platform
