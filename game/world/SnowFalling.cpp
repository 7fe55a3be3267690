/*
 * Applies a fixed weather look once, on the first frame, if the stored level is one of the dark
 * ones. Otherwise it leaves the lights, camera and render settings as they were.
 */
#include "game/world/SnowFalling.h"

#include "game/levelflow/StoredKeys.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/key_value_store.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace {

const auto registration = platform::register_component<SnowFalling>("SnowFalling")
                              .field("DirectionalLightDay", &SnowFalling::DirectionalLightDay)
                              .field("rainCamera", &SnowFalling::rainCamera)
                              .field("rainSkybox", &SnowFalling::rainSkybox);

}  // namespace

void SnowFalling::on_first_frame() {
    // With no stored selection the level counts as 1, which is not dark.
    if (!is_dark_level(engine().store().get_int(keys::Selected_level, 1))) {
        return;
    }
    DirectionalLightDay->set_active(false);
    // These settings belong to the engine, not to this object, and nothing in this class puts them
    // back.
    auto& settings = platform::RenderSettings::of(engine());
    settings.ambient_mode = platform::AmbientMode::kFlat;
    settings.ambient_light = {0.5f, 0.5f, 0.5f, 1.0f};
    settings.sky_material = rainSkybox;
    rainCamera->set_active(true);
}
