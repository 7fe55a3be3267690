#pragma once

// The lighting of the scene as a whole: the sky, the ambient light and the fog. One per engine
// (RenderSystem::settings); back to the defaults whenever a scene is unloaded, so each scene
// starts from them (a SceneRenderSettings component in the scene sets its own).

#include <memory>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace platform {

class Engine;

// How ambient light is taken: from the sky material, from the three-colour gradient (sky
// above, equator at the horizon, ground below), or as one flat colour.
enum class AmbientMode { kSkybox, kGradient, kFlat };

struct RenderSettings {
    // Throws std::logic_error when the engine has no render model.
    static RenderSettings& of(Engine& engine);

    std::shared_ptr<Material> sky_material;
    AmbientMode ambient_mode = AmbientMode::kGradient;
    Color ambient_light{0.4f, 0.4f, 0.4f, 1.0f};
    Color ambient_sky_color{0.5f, 0.6f, 0.7f, 1.0f};
    Color ambient_equator_color{0.4f, 0.4f, 0.4f, 1.0f};
    Color ambient_ground_color{0.2f, 0.18f, 0.15f, 1.0f};
    float ambient_intensity = 1.0f;
    // Distance fog: drawn colours blend linearly into fog_color from fog_start to fog_end
    // metres from the camera.
    bool fog = false;
    Color fog_color{0.6f, 0.65f, 0.7f, 1.0f};
    float fog_start = 50.0f;
    float fog_end = 400.0f;
};

// "skybox", "gradient" or "flat".
template <>
struct FieldCodec<AmbientMode> {
    static std::string type_name() { return "ambient_mode"; }
    static Status read(const FieldValue& v, AmbientMode& out, LoadContext& context);
    static std::string write(AmbientMode value);
};

}  // namespace platform
