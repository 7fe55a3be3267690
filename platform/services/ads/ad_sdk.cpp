/*
 * Looks up the engine's one ad SDK and installs it. An engine without an SDK, a null SDK and a
 * second SDK each throw, so of() can return a reference that needs no null check.
 */
#include "platform/services/ads/ad_sdk.h"

#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

AdSdk& AdSdk::of(Engine& engine) {
    if (AdSdk* sdk = engine.system<AdSdk>()) {
        return *sdk;
    }
    throw std::logic_error("this engine has no ad SDK: install_ad_sdk(engine, ...) was not called");
}

AdSdk& install_ad_sdk(Engine& engine, std::unique_ptr<AdSdk> sdk) {
    if (sdk == nullptr) {
        throw std::invalid_argument("install_ad_sdk: no SDK given");
    }
    if (engine.system<AdSdk>() != nullptr) {
        throw std::logic_error("install_ad_sdk: this engine already has an ad SDK");
    }
    return engine.add_system(std::move(sdk));
}

}  // namespace platform
