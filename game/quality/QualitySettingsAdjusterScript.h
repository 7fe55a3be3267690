#pragma once

// Watches the frame rate and, after 5 s of frames slower than 5 fps in a gameplay scene, lowers
// the resolution by one of four fixed steps of the start-up resolution (95 %, 90 %, 85 %, 80 %).
// Fixes the physics step at 0.0334 s. The settings operations restore resolutions stored
// under the ScreenResolution* and Original* keys, which only an earlier installation wrote.
// Main thread.

#include "game/quality/SceneType.h"
#include "platform/core/component.h"

class QualitySettingsAdjusterScript : public platform::Component {
public:
    static constexpr float kPhysicsStep = 0.0334f;
    static constexpr float kLowFrameRate = 5.0f;
    static constexpr int kSteps = 4;

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;

    void GetOriginalResolution();
    void AdjustResolution();
    void UseOptimalResolution();
    void UseOriginalResolution();
    void QualityChange();
    void ResetTimeLeft();

    SceneType thisSceneType = SceneType::Gameplay;
    // Frames per second over the last completed interval.
    float currentFrameRate = 0.0f;
    // Seconds of low frame rate per step.
    float timerForFPS_Low = 5.0f;
    // Intervals per second.
    float updateRate = 1.0f;
    float accum = 0.0f;
    int frames = 0;
    // Seconds left in the interval.
    float timeleft = 0.0f;
    int counter = 0;
    // Seconds of low frame rate since the last step.
    float timer = 0.0f;
    // The start-up resolution, pixels.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};
