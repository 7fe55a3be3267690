#pragma once

// Switches the adaptive-performance service's adaptive level-of-detail scaler on and off from
// a toggle. Without an active service it logs once and disables itself. Main thread.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/adaptive_performance.h"
#include "platform/ui/toggle.h"

class LODControl : public platform::Component {
public:
    void on_first_frame() override;

    // Bound to the toggle: flips the scaler when its settings were found.
    void ToggleAdaptiveLOD();

    platform::Handle<platform::Toggle> LODToggle;
    // The service's own settings (it lives as long as the engine); nullptr until found.
    platform::LodScalerSettings* LODSettings = nullptr;
};
