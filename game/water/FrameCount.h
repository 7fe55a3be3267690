#pragma once

// The water tuning overlay: an immediate-mode panel in the top-left corner with the measured
// frame rate, the directional light's colour, the water's shore-line and reflection
// intensities, its opacity and the planar reflection's switch. It reads no keys; it is opened by
// enabling it (WaterTuningToggle). Its values live only here; nothing is stored.

#include <memory>

#include "game/water/MirrorReflection.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/gui/gui_draw_call.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

class FrameCount : public platform::Component {
public:
    static constexpr float kScrollbarWidth = 200.0f;

    platform::Handle<platform::Light> directLight;
    std::shared_ptr<platform::Material> oceanMat;
    platform::Handle<MirrorReflection> mirrorReflection;
    // Seconds between frame-rate readings.
    float intevalTime = 1.0f;
    // Frames per second over the last interval; the first reading, at start, divides every
    // frame since the application started by the interval.
    float frameCount = 0.0f;
    int lastFrameCount = 0;
    int currenFrameCount = 0;
    platform::Color lightColor;
    float reflectionIntensity = 0.3f;
    float shoreLineIntensity = 4.8f;
    float alpha = 0.7f;
    platform::GuiStyle style;

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;
    void on_gui() override;

    void GetFrameCount();

private:
    void apply_light() const;
};
