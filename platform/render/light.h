#pragma once

// A light. Only directional lights exist: they shine along the object's forward axis from
// infinitely far away. The render system lists the enabled ones for every pass.

#include <string>

#include "platform/core/color_target.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"

namespace platform {

enum class LightType { kDirectional };

class Light : public Component, public ColorTarget {
public:
    LightType type = LightType::kDirectional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // A factor on the colour; not limited, so a light may be dimmed below 0 or pushed past 1.
    float intensity = 1.0f;

    Vec3 direction() const;

    Color current_color() const override { return color; }
    void apply_color(Color c) override { color = c; }

    void on_enable() override;
};

// "directional".
template <>
struct FieldCodec<LightType> {
    static std::string type_name() { return "light_type"; }
    static Status read(const FieldValue& v, LightType& out, LoadContext& context);
    static std::string write(LightType value);
};

}  // namespace platform
