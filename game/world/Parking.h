#pragma once

// A parking bay. The player's vehicle is held in the bay while the bar fills, by `speed` every
// physics step; a full bar reports the bay to the level architecture and closes it.
//
// The bay must be a direct child of the level root that carries the LevelsArchitecture.

#include "platform/core/component.h"
#include "platform/core/handle.h"

class LevelsArchitecture;

namespace platform {
class Image;
}

class Parking : public platform::Component {
public:
    // The level's last bay: filling it completes the level.
    bool last = false;
    // Carries the image whose fill amount (0..1) shows the progress.
    platform::Handle<platform::SceneObject> ParkingBar;
    // Fill added per physics step: 0.01 fills the bar on the 101st step of the stay.
    float speed = 0.01f;

    void on_create() override;
    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_stay(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;

private:
    LevelsArchitecture* architecture();
    platform::Image& bar_image();
};
