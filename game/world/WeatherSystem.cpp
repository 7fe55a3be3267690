/*
 * Draws one entry of weathers and copies its sky material and ambient colours into the engine's
 * render settings. Rain is switched on for a rainy pick but not off for another, so its state in
 * the scene decides what a dry level shows.
 */
#include "game/world/WeatherSystem.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_settings.h"

namespace {

const auto registration = platform::register_component<WeatherSystem>("WeatherSystem")
                              .field("weathers", &WeatherSystem::weathers)
                              .field("Rain", &WeatherSystem::Rain);

}  // namespace

void WeatherSystem::on_first_frame() {
    if (weathers.empty()) {
        engine().log().write("WeatherSystem on " + object().path() +
                             ": weathers is empty, the scene keeps its own sky");
        return;
    }
    // The size is the upper bound and must not itself come out: with three weathers the index has
    // to be 0, 1 or 2.
    const int index = engine().random().range(0, static_cast<int>(weathers.size()));
    const Weather& chosen = weathers[static_cast<std::size_t>(index)];
    auto& settings = platform::RenderSettings::of(engine());
    settings.sky_material = chosen.skybox;
    settings.ambient_sky_color = chosen.skyGradient;
    settings.ambient_equator_color = chosen.equatorGradient;
    settings.ambient_ground_color = chosen.groundGradient;
    if (chosen.weatherType == WeatherType::Rainy) {
        Rain->set_active(true);
    }
    // A rainy pick logs "Rain: 3 WeatherType: 3".
    engine().log().write("Rain: " + std::to_string(static_cast<int>(WeatherType::Rainy)) +
                         " WeatherType: " + std::to_string(static_cast<int>(chosen.weatherType)));
}
