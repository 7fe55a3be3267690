#pragma once

// Opens and closes the water tuning overlay: the T key (desktop), or the bindable operation
// toggle_overlay (a script's `call PATH WaterTuningToggle toggle_overlay`). The overlay is a
// FrameCount component; closing it disables it, so its panel is no longer drawn.

#include "game/water/FrameCount.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"

class WaterTuningToggle : public platform::Component {
public:
    static constexpr platform::Key kKey = platform::Key::kT;

    platform::Handle<FrameCount> overlay;

    void on_create() override;
    void on_frame() override;

    void toggle_overlay();
};
