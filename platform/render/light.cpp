/*
 * Makes lights loadable from scene data and hands each one to the render system when it is
 * enabled. The direction is taken from the transform at each call, so turning the object turns the
 * light.
 */
#include "platform/render/light.h"

#include "platform/core/component_registry.h"
#include "platform/core/enum_field.h"
#include "platform/core/transform.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

// A new light type needs its name here, since both reading and writing look it up in this table.
constexpr EnumName<LightType> kLightTypeNames[] = {{LightType::kDirectional, "directional"}};

const auto registration = register_component<Light>("Light")
                              .field("type", &Light::type)
                              .field("color", &Light::color)
                              .field("intensity", &Light::intensity);

}  // namespace

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::on_enable() {
    RenderSystem::of(engine()).add_light(*this);
}

Status FieldCodec<LightType>::read(const FieldValue& v, LightType& out, LoadContext&) {
    return read_enum_field(v, out, kLightTypeNames);
}

std::string FieldCodec<LightType>::write(LightType value) {
    return write_enum_field(value, kLightTypeNames);
}

}  // namespace platform
