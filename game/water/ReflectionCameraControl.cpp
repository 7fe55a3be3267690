/*
 * Flips the render system's culling switch just before this camera renders and puts it back just
 * after, when the camera also gets the shared reflection texture as its target. The switch belongs
 * to the engine's render system, not to the camera, so the two hooks must run as a pair.
 */
#include "game/water/ReflectionCameraControl.h"

#include "game/water/MirrorReflection.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace {

const auto registration =
    platform::register_component<ReflectionCameraControl>("ReflectionCameraControl")
        .operation("CameraOff", &ReflectionCameraControl::CameraOff);

}  // namespace

void ReflectionCameraControl::on_before_render(platform::Camera&) {
    platform::RenderSystem::of(engine()).set_invert_culling(true);
}

void ReflectionCameraControl::on_after_render(platform::Camera& camera) {
    // While no shared texture exists the camera keeps the target it has.
    if (MirrorReflection::m_ReflectionTexture) {
        camera.set_target_texture(MirrorReflection::m_ReflectionTexture);
    }
    platform::RenderSystem::of(engine()).set_invert_culling(false);
}

void ReflectionCameraControl::on_destroy() {
    // The switch outlives this component, so it is reset here too.
    platform::RenderSystem::of(engine()).set_invert_culling(false);
}

void ReflectionCameraControl::CameraOff() {
    if (auto* camera = object().get_component<platform::Camera>()) {
        camera->set_enabled(false);
    }
}
