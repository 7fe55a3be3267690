#include "platform/animation/animator_controller.h"

#include "platform/animation/animation_system.h"
#include "platform/animation/detail/content_json.h"

namespace platform {

using detail::Json;

int AnimatorController::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -2;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view json,
                                                              std::string name,
                                                              AnimationSystem& clips,
                                                              std::string& error) {
    const std::optional<Json> parsed =
        detail::parse_content_object(json, "an object with \"states\"", error);
    if (!parsed) {
        return nullptr;
    }
    const Json& doc = *parsed;
    if (error = detail::check_keys(doc, {"parameters", "states", "start", "transitions"}, "");
        !error.empty()) {
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->name = std::move(name);
    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_object()) {
            error = "parameters: expected an object of names and true/false";
            return nullptr;
        }
        for (const auto& [param, value] : doc["parameters"].items()) {
            if (!value.is_boolean()) {
                error = "parameters: \"" + param + "\" must be true or false, not " + value.dump();
                return nullptr;
            }
            controller->parameters.emplace(param, value.get<bool>());
        }
    }
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty()) {
        error = "states: expected an array of at least one state";
        return nullptr;
    }
    const Json& states = doc["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Json& s = states[i];
        const std::string where = "states[" + std::to_string(i) + "]: ";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            s["name"].get_ref<const std::string&>().empty()) {
            error = where + "expected {\"name\": ..., \"clip\": ...}";
            return nullptr;
        }
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        if (controller->state_index(state.name) >= 0) {
            error = where + "a second state named \"" + state.name + "\"";
            return nullptr;
        }
        if (s.contains("clip") && !s["clip"].is_null()) {
            if (!s["clip"].is_string()) {
                error = where + "clip: expected a clip name, found " + s["clip"].dump();
                return nullptr;
            }
            std::string clip_error;
            state.clip = clips.clip(s["clip"].get<std::string>(), clip_error);
            if (!state.clip) {
                error = where + clip_error;
                return nullptr;
            }
        }
        controller->states.push_back(std::move(state));
    }
    if (doc.contains("start")) {
        const Json& start = doc["start"];
        controller->start =
            start.is_string() ? controller->state_index(start.get<std::string>()) : -2;
        if (controller->start < 0) {
            error = "start: " + start.dump() + " is not one of the states";
            return nullptr;
        }
    }
    if (doc.contains("transitions")) {
        const Json& transitions = doc["transitions"];
        if (!transitions.is_array()) {
            error = "transitions: expected an array";
            return nullptr;
        }
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const Json& t = transitions[i];
            const std::string where = "transitions[" + std::to_string(i) + "]: ";
            if (!t.is_object() || !t.contains("from") || !t["from"].is_string() ||
                !t.contains("to") || !t["to"].is_string()) {
                error =
                    where + "expected {\"from\": state or \"*\", \"to\": state, \"when\": {...}}";
                return nullptr;
            }
            AnimatorTransition transition;
            const std::string from = t["from"].get<std::string>();
            transition.from = from == "*" ? kAnyState : controller->state_index(from);
            transition.to = controller->state_index(t["to"].get<std::string>());
            if (transition.from == -2 || transition.to < 0) {
                error = where + "\"" + (transition.to < 0 ? t["to"].get<std::string>() : from) +
                        "\" is not one of the states";
                return nullptr;
            }
            if (t.contains("when")) {
                if (!t["when"].is_object()) {
                    error = where + "when: expected an object of parameters and true/false";
                    return nullptr;
                }
                for (const auto& [param, value] : t["when"].items()) {
                    if (!controller->parameters.contains(param)) {
                        error = where + "when: \"" + param + "\" is not one of the parameters";
                        return nullptr;
                    }
                    if (!value.is_boolean()) {
                        error = where + "when: \"" + param + "\" must be true or false";
                        return nullptr;
                    }
                    transition.conditions.emplace_back(param, value.get<bool>());
                }
            }
            controller->transitions.push_back(std::move(transition));
        }
    }
    return controller;
}

}  // namespace platform
