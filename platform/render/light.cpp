/*
 * Makes lights loadable from scene data, hands a light to the render system when it is enabled,
 * and takes its direction from its object's transform.
 */
#include "platform/render/light.h"

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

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
    // The kind is tested before the text is read, and `out` is written only on a match, so a
    // refused value leaves it unchanged.
    if (v.kind() == FieldValue::Kind::kString && v.as_string() == "directional") {
        out = LightType::kDirectional;
        return {};
    }
    return make_error("expected \"directional\" (the only kind of light), found " + v.describe());
}

}  // namespace platform
