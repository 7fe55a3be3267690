#pragma once

// The refresh-rate test screen: lists the display's supported refresh rates in a drop-down
// when it offers a variable refresh rate, switches to the picked one (a refusal puts the
// drop-down back on the rate in use), sets the target frame rate from the slider, shows the
// current and target rates, and quits the application `timeOut` scaled seconds after it
// starts. Main thread.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class VariableRefreshRateControl : public platform::Component {
public:
    static constexpr int kStartFrameRate = 60;

    void on_first_frame() override;
    void on_frame() override;

    // Lists the supported rates and selects the one in use (the last entry equal to it), without
    // firing the drop-down's event; empties the list while there is no variable refresh rate.
    void UpdateDropdown();

    platform::Handle<platform::Dropdown> supportedRefreshRates;
    platform::Handle<platform::Text> currentRefreshRate;
    platform::Handle<platform::Slider> targetRefreshRate;
    platform::Handle<platform::Text> targetRefreshRateLabel;
    platform::Handle<platform::SceneObject> notSupportedPanel;
    // Scaled seconds.
    float timeOut = 80.0f;
    bool didVRRSupportChange = false;
    float timeOuttimer = 0.0f;
};
