#pragma once

// Shows the measured frame rate (1 / the adaptive-performance service's average frame time,
// two decimals), the target frame rate and the display's refresh rate. Without an active
// service it logs once and disables itself. Main thread.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/adaptive_performance.h"
#include "platform/ui/text.h"

class ShowFPS : public platform::Component {
public:
    void on_first_frame() override;
    void on_frame() override;

    platform::Handle<platform::Text> TargetFPS;
    platform::Handle<platform::Text> CurrentFPS;
    platform::Handle<platform::Text> RefreshRate;
    // Frames per second; 0 until the service has timed a frame.
    float frameAverage = 0.0f;
    // The service's own status (it lives as long as the engine); nullptr until found.
    const platform::PerformanceStatus* perfStatus = nullptr;
};
