/*
 * Gives access to the lighting settings that the engine's render system holds, and converts
 * ambient modes to and from their scene names.
 */
#include "platform/render/render_settings.h"

#include "platform/core/enum_field.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

// Reading and writing share this table, so a name written here reads back as the same mode.
constexpr EnumName<AmbientMode> kAmbientModeNames[] = {{AmbientMode::kSkybox, "skybox"},
                                                       {AmbientMode::kGradient, "gradient"},
                                                       {AmbientMode::kFlat, "flat"}};

}  // namespace

RenderSettings& RenderSettings::of(Engine& engine) {
    return RenderSystem::of(engine).settings();
}

Status FieldCodec<AmbientMode>::read(const FieldValue& v, AmbientMode& out, LoadContext&) {
    return read_enum_field(v, out, kAmbientModeNames);
}

std::string FieldCodec<AmbientMode>::write(AmbientMode value) {
    return write_enum_field(value, kAmbientModeNames);
}

}  // namespace platform
