#pragma once

// Ease curves: how a tween's progress, 0..1 in time, becomes progress in value. Every curve
// gives exactly 0 at 0 and exactly 1 at 1; back and elastic curves overshoot in between.
// Scene files name them as written after the k: "Linear", "InQuad", "OutBounce", ...

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"

namespace platform {

enum class Ease {
    kLinear,
    kInQuad,
    kOutQuad,
    kInOutQuad,
    kInCubic,
    kOutCubic,
    kInOutCubic,
    kInQuart,
    kOutQuart,
    kInOutQuart,
    kInQuint,
    kOutQuint,
    kInOutQuint,
    kInSine,
    kOutSine,
    kInOutSine,
    kInExpo,
    kOutExpo,
    kInOutExpo,
    kInCirc,
    kOutCirc,
    kInOutCirc,
    kInBack,
    kOutBack,
    kInOutBack,
    kInElastic,
    kOutElastic,
    kInOutElastic,
    kInBounce,
    kOutBounce,
    kInOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::kInOutBounce) + 1;

// `t` is clamped to 0..1.
float ease_value(Ease ease, float t);
std::string_view ease_name(Ease ease);
std::optional<Ease> ease_from_name(std::string_view name);

template <>
struct FieldCodec<Ease> {
    static std::string type_name() { return "ease"; }
    static Status read(const FieldValue& v, Ease& out, LoadContext& context);
    static std::string write(Ease value) { return detail::write_string(ease_name(value)); }
};

}  // namespace platform
