/*
 * Compares a string value with a caller's table of names, case included, and on failure builds an
 * error that lists the whole table.
 */
#pragma once

// Reads an enum field of a scene file from one of its names.

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/field_codec.h"

namespace platform::detail {

// `out` is written on a match and otherwise keeps its earlier value.
template <typename E, std::size_t N>
Status read_enum_field(const FieldValue& v, E& out,
                       const std::pair<E, std::string_view> (&names)[N]) {
    if (v.kind() == FieldValue::Kind::kString) {
        const std::string name = v.as_string();
        for (const auto& [value, text] : names) {
            if (name == text) {
                out = value;
                return {};
            }
        }
    }
    std::string expected = "expected ";
    for (std::size_t i = 0; i < N; ++i) {
        // Three names come out as: "simple", "sliced" or "filled".
        expected += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"");
        expected += names[i].second;
        expected += "\"";
    }
    return make_error(expected + ", found " + v.describe());
}

}  // namespace platform::detail
