#pragma once

// Carries a scene's sky and ambient light; applies them to the engine's RenderSettings when
// created, so they hold from the scene's first hook on.

#include "platform/core/component.h"
#include "platform/render/render_settings.h"

namespace platform {

class SceneRenderSettings : public Component {
public:
    std::shared_ptr<Material> sky_material;
    AmbientMode ambient_mode = AmbientMode::kGradient;
    Color ambient_light = RenderSettings{}.ambient_light;
    Color ambient_sky_color = RenderSettings{}.ambient_sky_color;
    Color ambient_equator_color = RenderSettings{}.ambient_equator_color;
    Color ambient_ground_color = RenderSettings{}.ambient_ground_color;
    float ambient_intensity = 1.0f;
    bool fog = RenderSettings{}.fog;
    Color fog_color = RenderSettings{}.fog_color;
    float fog_start = RenderSettings{}.fog_start;
    float fog_end = RenderSettings{}.fog_end;

    void on_create() override;
};

}  // namespace platform
