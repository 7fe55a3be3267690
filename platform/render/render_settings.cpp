/*
 * Finds an engine's lighting settings through its render system, and converts the ambient mode to
 * and from the names used in content.
 */
#include "platform/render/render_settings.h"

#include "platform/render/render_system.h"

namespace platform {

RenderSettings& RenderSettings::of(Engine& engine) {
    return RenderSystem::of(engine).settings();
}

Status FieldCodec<AmbientMode>::read(const FieldValue& v, AmbientMode& out, LoadContext&) {
    // A value that is not a string matches none of the names, so it gets the same message, which
    // describes the value as found.
    const std::string name = v.kind() == FieldValue::Kind::kString ? v.as_string() : "";
    if (name == "skybox") {
        out = AmbientMode::kSkybox;
    } else if (name == "gradient") {
        out = AmbientMode::kGradient;
    } else if (name == "flat") {
        out = AmbientMode::kFlat;
    } else {
        return make_error("expected \"skybox\", \"gradient\" or \"flat\", found " + v.describe());
    }
    return {};
}

std::string FieldCodec<AmbientMode>::write(AmbientMode value) {
    switch (value) {
        case AmbientMode::kSkybox:
            return detail::write_string("skybox");
        case AmbientMode::kGradient:
            return detail::write_string("gradient");
        case AmbientMode::kFlat:
            return detail::write_string("flat");
    }
    // Reached only by a value outside the enumerators.
    return "null";
}

}  // namespace platform
