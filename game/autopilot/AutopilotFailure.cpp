/*
 * Translates failures to and from their command-line names by searching one shared table, so both
 * directions stay in step.
 */
#include "game/autopilot/AutopilotFailure.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, AutopilotFailure>, 5> kFailureNames{{
    {"cargo", AutopilotFailure::kCargo},
    {"water", AutopilotFailure::kWater},
    {"hits", AutopilotFailure::kHits},
    {"timeout", AutopilotFailure::kTimeout},
    {"crash", AutopilotFailure::kCrash},
}};

}  // namespace

std::optional<AutopilotFailure> autopilot_failure_named(std::string_view name) {
    for (const auto& [text, failure] : kFailureNames) {
        if (text == name) {
            return failure;
        }
    }
    return std::nullopt;
}

// kNone has no row in the table, so it falls through to "none", a word autopilot_failure_named
// does not accept back.
std::string_view autopilot_failure_name(AutopilotFailure failure) {
    for (const auto& [text, kind] : kFailureNames) {
        if (kind == failure) {
            return text;
        }
    }
    return "none";
}
