/*
 * Bundles the device services into one engine system, found again by its type, and gives the video
 * player its turn before adaptive performance each frame.
 */
#include "platform/services/services.h"

#include <stdexcept>

#include "platform/core/engine.h"

namespace platform {

// adaptive_performance_ is built from screen_, so screen_ must stay declared before it: members
// are initialised in declaration order.
Services::Services(Engine& engine, const ServiceSettings& settings)
    : screen_(engine.log(), settings.screen),
      device_(engine.log(), settings.device),
      video_(engine, settings.video_backend),
      adaptive_performance_(screen_, settings.adaptive_performance) {}

void Services::animate(Engine& engine) {
    video_.watch_keys();
    adaptive_performance_.update(engine);
}

Services& Services::of(Engine& engine) {
    if (Services* s = find(engine)) {
        return *s;
    }
    throw std::logic_error(
        "this engine has no device services: install_services(engine) was not called");
}

Services* Services::find(Engine& engine) {
    return engine.system<Services>();
}

Services& install_services(Engine& engine, const ServiceSettings& settings) {
    // Checked before construction, so a refused call builds no second set.
    if (Services::find(engine) != nullptr) {
        throw std::logic_error("install_services: this engine already has device services");
    }
    return engine.add_system(std::make_unique<Services>(engine, settings));
}

}  // namespace platform
