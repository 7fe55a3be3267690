/*
 * Turns a dependency status into its text through one table of value and name pairs.
 */
#include "platform/services/analytics/dependency_status.h"

#include "platform/core/enum_field.h"

namespace platform {

namespace {

constexpr EnumName<DependencyStatus> kNames[] = {
    {DependencyStatus::kAvailable, "Available"},
    {DependencyStatus::kUnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::kUnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::kUnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::kUnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::kUnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::kUnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::kUnavailableOther, "UnavailableOther"},
};

}  // namespace

std::string_view dependency_status_name(DependencyStatus status) {
    // A value without a row in the table, such as a newly added status, comes out as
    // "UnavailableOther" rather than failing, so a forgotten row goes unnoticed here.
    return enum_name(status, kNames).value_or("UnavailableOther");
}

}  // namespace platform
