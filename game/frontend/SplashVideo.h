#pragma once

// The splash scene's script: plays the intro video full screen, then loads the scene it is
// configured with. It sits on a full-screen control, so a click or touch on it skips the video;
// the video service skips it on a key as well. Main thread.

#include <string>

#include "platform/core/component.h"
#include "platform/core/controls.h"
#include "platform/core/sequence.h"

class SplashVideo : public platform::Component, public platform::PointerControl {
public:
    static constexpr const char* kVideoFile = "video/Orvane.mp4";

    std::string sceneToLoad;

    void on_first_frame() override;

    void pointer_down() override;
    void pointer_up(bool /*inside*/) override {}

private:
    platform::Sequence play();
};
