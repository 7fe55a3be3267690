/*
 * Translates WeatherType to and from scene files through one table of names, which reading
 * searches and writing indexes.
 */
#include "game/world/WeatherType.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The position is the enum's value, so the order must match WeatherType: index 2 holds "Night"
// because Night is 2.
constexpr std::array<std::string_view, 5> kNames = {"Sunny", "Cloudy", "Night", "Rainy",
                                                    "ThickClouds"};

}  // namespace

platform::Status platform::FieldCodec<WeatherType>::read(const FieldValue& v, WeatherType& out,
                                                         LoadContext&) {
    if (v.kind() == FieldValue::Kind::kInt) {
        const std::int64_t n = v.as_int();
        if (n >= 0 && n < static_cast<std::int64_t>(kNames.size())) {
            out = static_cast<WeatherType>(n);
            return {};
        }
    } else if (v.kind() == FieldValue::Kind::kString) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (v.as_string() == kNames[i]) {
                out = static_cast<WeatherType>(i);
                return {};
            }
        }
    }
    // Reached by a number such as 5, an unlisted name or a value of another kind; out is
    // unchanged.
    return platform::make_error(
        "expected Sunny, Cloudy, Night, Rainy, ThickClouds or 0..4, found " + v.describe());
}

std::string platform::FieldCodec<WeatherType>::write(WeatherType value) {
    const auto index = static_cast<std::size_t>(value);
    // A negative value was made huge by the cast, so it also ends up as null.
    return index < kNames.size() ? detail::write_string(kNames[index]) : "null";
}
