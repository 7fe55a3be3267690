/*
 * Looks up and installs the one analytics SDK among an engine's systems; a missing or a second SDK
 * throws std::logic_error.
 */
#include "platform/services/analytics/analytics_sdk.h"

#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

AnalyticsSdk& AnalyticsSdk::of(Engine& engine) {
    if (AnalyticsSdk* sdk = engine.system<AnalyticsSdk>()) {
        return *sdk;
    }
    throw std::logic_error(
        "this engine has no analytics SDK: install_analytics_sdk(engine, ...) was not called");
}

AnalyticsSdk& install_analytics_sdk(Engine& engine, std::unique_ptr<AnalyticsSdk> sdk) {
    if (sdk == nullptr) {
        throw std::invalid_argument("install_analytics_sdk: no SDK given");
    }
    // Tested before add_system, so a refused SDK is destroyed with the argument and the installed
    // one stays.
    if (engine.system<AnalyticsSdk>() != nullptr) {
        throw std::logic_error("install_analytics_sdk: this engine already has an analytics SDK");
    }
    return engine.add_system(std::move(sdk));
}

}  // namespace platform
