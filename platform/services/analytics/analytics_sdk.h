#pragma once

// The analytics SDK as the game uses it: a dependency check, then events logged by name.
//
// One SDK per engine, installed by whoever builds the engine, never by game code. Main thread,
// but for what DependencyCheck says of itself.

#include <memory>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/services/analytics/dependency_check.h"

namespace platform {

class Engine;

class AnalyticsSdk : public EngineSystem {
public:
    // Throws std::logic_error when `engine` has no analytics SDK.
    static AnalyticsSdk& of(Engine& engine);

    // Starts an asynchronous check-and-fix of the SDK's dependencies.
    virtual std::shared_ptr<DependencyCheck> check_and_fix_dependencies() = 0;
    // Sends one event with no parameters.
    virtual void log_event(std::string_view name) = 0;
};

// Adds `sdk` to `engine` and returns it; a second SDK throws std::logic_error.
AnalyticsSdk& install_analytics_sdk(Engine& engine, std::unique_ptr<AnalyticsSdk> sdk);

}  // namespace platform
