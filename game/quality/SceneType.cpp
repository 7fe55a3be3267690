/*
 * Converts SceneType to and from scene-file values through one name table, whose order must match
 * the enumerators because table index and enum value are cast into each other.
 */
#include "game/quality/SceneType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 2> kNames = {"Mainmenu", "Gameplay"};

}  // namespace

platform::Status platform::FieldCodec<SceneType>::read(const FieldValue& v, SceneType& out,
                                                       LoadContext&) {
    if (v.kind() == FieldValue::Kind::kInt) {
        const std::int64_t n = v.as_int();
        // Checked before the cast, so a number such as 2 ends in the error below and out keeps its
        // previous value.
        if (n >= 0 && n < static_cast<std::int64_t>(kNames.size())) {
            out = static_cast<SceneType>(n);
            return {};
        }
    } else if (v.kind() == FieldValue::Kind::kString) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (v.as_string() == kNames[i]) {
                out = static_cast<SceneType>(i);
                return {};
            }
        }
    }
    return platform::make_error("expected Mainmenu, Gameplay, 0 or 1, found " + v.describe());
}

std::string platform::FieldCodec<SceneType>::write(SceneType value) {
    const auto index = static_cast<std::size_t>(value);
    // A value outside the table has no name to write, so it becomes null, not a number.
    return index < kNames.size() ? detail::write_string(kNames[index]) : "null";
}
