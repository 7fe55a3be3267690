#pragma once

// The failures the autopilot can provoke on purpose, by their names on the command line.

#include <optional>
#include <string_view>

enum class AutopilotFailure { kNone, kCargo, kWater, kHits, kTimeout, kCrash };

// "cargo", "water", "hits", "timeout" or "crash"; nullopt for anything else.
std::optional<AutopilotFailure> autopilot_failure_named(std::string_view name);
std::string_view autopilot_failure_name(AutopilotFailure failure);
