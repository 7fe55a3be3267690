#pragma once

// Picks one of `weathers` at random (the engine's generator) before the first frame and applies
// its sky and ambient colours for the whole level; a rainy pick also shows `Rain`.

#include <vector>

#include "game/world/Weather.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class WeatherSystem : public platform::Component {
public:
    std::vector<Weather> weathers;
    platform::Handle<platform::SceneObject> Rain;

    void on_first_frame() override;
};
