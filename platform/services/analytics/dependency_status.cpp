/*
 * Turns a status into its text by a linear search of a constant table.
 */
#include "platform/services/analytics/dependency_status.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// The length is written out, so a new status needs a row here and a larger count; without a row it
// would be named "UnavailableOther".
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::kAvailable, "Available"},
    {DependencyStatus::kUnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::kUnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::kUnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::kUnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::kUnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::kUnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::kUnavailableOther, "UnavailableOther"},
}};

}  // namespace

std::string_view dependency_status_name(DependencyStatus status) {
    for (const auto& [value, name] : kNames) {
        if (value == status) {
            return name;
        }
    }
    // Reached only by a value without a row, such as an integer cast to the enum.
    return "UnavailableOther";
}

}  // namespace platform
