#pragma once

// The dark, rainy look of levels 2, 8 and 15, set before the first frame from the stored
// selected level: the day light off, a flat grey ambient, the rain sky and the rain camera.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Material;
}

class SnowFalling : public platform::Component {
public:
    platform::Handle<platform::SceneObject> DirectionalLightDay;
    platform::Handle<platform::SceneObject> rainCamera;
    std::shared_ptr<platform::Material> rainSkybox;

    static bool is_dark_level(int level) { return level == 2 || level == 8 || level == 15; }

    void on_first_frame() override;
};
