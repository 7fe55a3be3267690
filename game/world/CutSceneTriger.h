#pragma once

// The helicopter's landing zone: landing takes the controls away, swaps the helicopter for the
// closing cut-scene and completes the level.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

class CutSceneTriger : public platform::Component {
public:
    // The helicopter's on-screen control panel.
    platform::Handle<platform::SceneObject> HeliControl;
    platform::Handle<platform::SceneObject> CutScene;
    platform::Handle<platform::SceneObject> Heli;
    // Carries the gameplay controller.
    platform::Handle<platform::SceneObject> GamePlayHandler;

    void on_trigger_enter(platform::SceneObject& other) override;

    // Scaled time: the controls go at once, the cut-scene replaces the helicopter 0.5 s later
    // and the level completes 5 s after that.
    platform::Sequence CutSceneHandler();
};
