#pragma once

// What a dependency check of the analytics SDK found: one value means the SDK can be used.

#include <string_view>

namespace platform {

enum class DependencyStatus {
    kAvailable,
    kUnavailableDisabled,
    kUnavailableInvalid,
    kUnavailableMissing,
    kUnavailablePermission,
    kUnavailableUpdateRequired,
    kUnavailableUpdating,
    kUnavailableOther,
};

// "Available", "UnavailableDisabled", ...
std::string_view dependency_status_name(DependencyStatus status);

}  // namespace platform
