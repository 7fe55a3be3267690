#pragma once

// The day light: after a delay, turns the directional light about its own horizontal axis and
// brightens it until its pitch reads 90°, then dims it. Main thread only.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

class LevelTimer_System : public platform::Component {
public:
    // The sun: carries a directional Light.
    platform::Handle<platform::SceneObject> directionalLight;
    // Scaled seconds between the start of levelTiming_System() and the sun's first move.
    float directionalLight_Rotation_TimingLevel = 0.0f;
    // The sun turns (scaled frame step in seconds / dividingFactor) degrees per frame.
    float dividingFactor = 1.0f;
    // Added to (or taken from) the light's intensity every frame while the sun moves, whatever
    // the frame's length.
    float factor_ForIntensity = 0.0f;
    // The sun is moving; never cleared.
    bool limitTill_now = false;
    // Set once the pitch has read 90°: from then on the light dims.
    bool toggle_sunlight = false;

    void on_frame() override;

    platform::Sequence levelTiming_System();
    void callDay_lightSystem();
};
