/*
 * Lets a scene carry sky, ambient and fog values as component fields, and copies them over the
 * engine's RenderSettings when the component is created. The copy goes one way: a field changed
 * afterwards does not reach the settings.
 */
#include "platform/render/scene_render_settings.h"

#include "platform/core/component_registry.h"

namespace platform {

namespace {

// A new setting needs a line here and one in on_create; without the latter it loads but changes
// nothing.
const auto registration =
    register_component<SceneRenderSettings>("SceneRenderSettings")
        .field("sky_material", &SceneRenderSettings::sky_material)
        .field("ambient_mode", &SceneRenderSettings::ambient_mode)
        .field("ambient_light", &SceneRenderSettings::ambient_light)
        .field("ambient_sky_color", &SceneRenderSettings::ambient_sky_color)
        .field("ambient_equator_color", &SceneRenderSettings::ambient_equator_color)
        .field("ambient_ground_color", &SceneRenderSettings::ambient_ground_color)
        .field("ambient_intensity", &SceneRenderSettings::ambient_intensity)
        .field("fog", &SceneRenderSettings::fog)
        .field("fog_color", &SceneRenderSettings::fog_color)
        .field("fog_start", &SceneRenderSettings::fog_start)
        .field("fog_end", &SceneRenderSettings::fog_end);

}  // namespace

void SceneRenderSettings::on_create() {
    RenderSettings& settings = RenderSettings::of(engine());
    // Fields left at their defaults are copied too, so earlier settings do not survive, and a null
    // sky_material replaces the sky already set.
    settings.sky_material = sky_material;
    settings.ambient_mode = ambient_mode;
    settings.ambient_light = ambient_light;
    settings.ambient_sky_color = ambient_sky_color;
    settings.ambient_equator_color = ambient_equator_color;
    settings.ambient_ground_color = ambient_ground_color;
    settings.ambient_intensity = ambient_intensity;
    settings.fog = fog;
    settings.fog_color = fog_color;
    settings.fog_start = fog_start;
    settings.fog_end = fog_end;
}

}  // namespace platform
