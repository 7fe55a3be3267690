/*
 * Carries one optional argument as a variant and gives C++ parameter types and held values a
 * common kind, so that the two can be compared before a call. The order of the variant's
 * alternatives matters: argument_kind() switches on their index.
 */
#pragma once

// The optional argument of an operation called by name (UI events, animation events, scripts).

#include <string>
#include <string_view>
#include <variant>

#include "platform/core/handle.h"

namespace platform {

class SceneObject;

enum class ArgumentKind { kNone, kInt, kFloat, kString, kBool, kObject };

using Argument = std::variant<std::monostate, int, float, std::string, bool, Handle<SceneObject>>;

// Matches exact types, so the caller strips const and references first: std::string matches, const
// std::string& does not.
template <typename A>
constexpr ArgumentKind argument_kind_of() {
    if constexpr (std::is_same_v<A, int>) {
        return ArgumentKind::kInt;
    } else if constexpr (std::is_same_v<A, float>) {
        return ArgumentKind::kFloat;
    } else if constexpr (std::is_same_v<A, std::string>) {
        return ArgumentKind::kString;
    } else if constexpr (std::is_same_v<A, bool>) {
        return ArgumentKind::kBool;
    } else if constexpr (std::is_same_v<A, SceneObject*> ||
                         std::is_same_v<A, Handle<SceneObject>>) {
        return ArgumentKind::kObject;
    } else {
        // Depends on A so that it fails only when this branch is instantiated.
        static_assert(sizeof(A) == 0,
                      "an operation takes nothing, an int, a float, a string, a bool or an object");
    }
}

const char* argument_kind_name(ArgumentKind kind);
ArgumentKind argument_kind(const Argument& argument);

}  // namespace platform
