#pragma once

// One weather a level can start with: its sky and its three ambient colours. In a scene file an
// object {"weatherType": "Rainy", "skybox": "materials/rain_sky.json", "skyGradient": [r, g, b, a],
// "equatorGradient": [...], "groundGradient": [...]}; a key left out keeps its default.

#include <memory>
#include <string>

#include "game/world/WeatherType.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"

namespace platform {
class Material;
}

struct Weather {
    WeatherType weatherType = WeatherType::Sunny;
    std::shared_ptr<platform::Material> skybox;
    platform::Color skyGradient;
    platform::Color equatorGradient;
    platform::Color groundGradient;
};

template <>
struct platform::FieldCodec<Weather> {
    static std::string type_name() { return "Weather"; }
    static Status read(const FieldValue& v, Weather& out, LoadContext& context);
    static std::string write(const Weather& value);
};
