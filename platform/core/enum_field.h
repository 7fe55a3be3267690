#pragma once

// Enum fields that files give by name. A table pairs each value with its name, in the order the
// names are listed when a file gives one that is not among them:
//
//     constexpr EnumName<WrapMode> kWrapNames[] = {
//         {WrapMode::kOnce, "once"}, {WrapMode::kLoop, "loop"}, {WrapMode::kPingPong,
//         "ping_pong"}};
//
// read_enum_field then fails with `expected "once", "loop" or "ping_pong", found "bounce"`, and
// the scene loader puts the file, object path and field in front.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/field_codec.h"

namespace platform {

template <typename E>
using EnumName = std::pair<E, std::string_view>;

// Names are compared exactly, case included.
template <typename E, std::size_t N>
std::optional<E> enum_from_name(std::string_view name, const EnumName<E> (&names)[N]) {
    for (const auto& [value, text] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

// nullopt for a value the table leaves out.
template <typename E, std::size_t N>
std::optional<std::string_view> enum_name(E value, const EnumName<E> (&names)[N]) {
    for (const auto& [named, text] : names) {
        if (named == value) {
            return text;
        }
    }
    return std::nullopt;
}

// `expected "a", "b" or "c", found ` and then `found`.
template <typename E, std::size_t N>
std::string unknown_enum_name(const EnumName<E> (&names)[N], std::string_view found) {
    std::string message = "expected ";
    for (std::size_t i = 0; i < N; ++i) {
        message += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"");
        message += names[i].second;
        message += "\"";
    }
    return message + ", found " + std::string(found);
}

// A string among the names; `out` is left alone when the read fails.
template <typename E, std::size_t N>
Status read_enum_field(const FieldValue& v, E& out, const EnumName<E> (&names)[N]) {
    if (v.kind() == FieldValue::Kind::kString) {
        if (const std::optional<E> value = enum_from_name(v.as_string(), names)) {
            out = *value;
            return {};
        }
    }
    return make_error(unknown_enum_name(names, v.describe()));
}

// The value's name as a JSON string; null for a value the table leaves out.
template <typename E, std::size_t N>
std::string write_enum_field(E value, const EnumName<E> (&names)[N]) {
    const std::optional<std::string_view> name = enum_name(value, names);
    return name ? detail::write_string(*name) : std::string("null");
}

}  // namespace platform
