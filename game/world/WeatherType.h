#pragma once

// The kinds of weather a level can start with. Scene files give the name or the number.

#include <string>

#include "platform/core/field_codec.h"

enum class WeatherType { Sunny = 0, Cloudy = 1, Night = 2, Rainy = 3, ThickClouds = 4 };

template <>
struct platform::FieldCodec<WeatherType> {
    static std::string type_name() { return "WeatherType"; }
    static Status read(const FieldValue& v, WeatherType& out, LoadContext& context);
    static std::string write(WeatherType value);
};
