/*
 * Ties a UI toggle to the service's adaptive_lod settings: on_first_frame() looks them up once and
 * keeps the pointer, and ToggleAdaptiveLOD() does nothing while that pointer is null.
 */
#include "game/quality/LODControl.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

const auto registration = platform::register_component<LODControl>("LODControl")
                              .field("LODToggle", &LODControl::LODToggle)
                              .operation("ToggleAdaptiveLOD", &LODControl::ToggleAdaptiveLOD);

}  // namespace

void LODControl::on_first_frame() {
    platform::AdaptivePerformance* service = platform::AdaptivePerformance::find(engine());
    if (service == nullptr || !service->active()) {
        engine().log().write("[AP Indexer Visualisation] Adaptive Performance not active");
        set_enabled(false);
        return;
    }
    platform::PerformanceSettings* settings = service->settings();
    if (settings == nullptr) {
        return;
    }
    LODSettings = &settings->scaler_settings.adaptive_lod;
    // The toggle takes over the current state without a notification, because a notification would
    // call ToggleAdaptiveLOD() and flip the setting just read.
    LODToggle->set_without_notify(LODSettings->enabled);
}

void LODControl::ToggleAdaptiveLOD() {
    if (LODSettings != nullptr) {
        LODSettings->enabled = !LODSettings->enabled;
    }
}
