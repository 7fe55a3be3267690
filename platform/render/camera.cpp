#include "platform/render/camera.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/services/screen.h"

namespace platform {

namespace {

const auto registration = register_component<Camera>("Camera")
                              .field("field_of_view", &Camera::field_of_view)
                              .field("near_clip", &Camera::near_clip)
                              .field("far_clip", &Camera::far_clip)
                              .field("orthographic", &Camera::orthographic)
                              .field("orthographic_size", &Camera::orthographic_size)
                              .field("depth", &Camera::depth)
                              .field("clear_flags", &Camera::clear_flags)
                              .field("background_color", &Camera::background_color)
                              .field("culling_mask", &Camera::culling_mask);

}  // namespace

Camera* Camera::main(Engine& engine) {
    for (SceneObject* o : engine.find_all_with_tag("MainCamera")) {
        for (Camera* c : o->get_components<Camera>()) {
            if (c->is_active_and_enabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    if (aspect_) {
        return *aspect_;
    }
    if (target_texture_) {
        return static_cast<float>(target_texture_->width()) /
               static_cast<float>(target_texture_->height());
    }
    const Screen& screen = Screen::of(engine());
    return static_cast<float>(screen.width()) / static_cast<float>(screen.height());
}

Mat4 Camera::world_to_camera_matrix() const {
    if (world_to_camera_) {
        return *world_to_camera_;
    }
    const Transform& t = transform();
    return Mat4::scaling({1.0f, 1.0f, -1.0f}) * Mat4::rotation(t.rotation().inverse()) *
           Mat4::translation(-t.position());
}

Mat4 Camera::projection_matrix() const {
    if (projection_) {
        return *projection_;
    }
    const float a = aspect();
    if (orthographic) {
        return Mat4::orthographic(-orthographic_size * a, orthographic_size * a, -orthographic_size,
                                  orthographic_size, near_clip, far_clip);
    }
    return Mat4::perspective(field_of_view, a, near_clip, far_clip);
}

void Camera::on_enable() {
    RenderSystem::of(engine()).add_camera(*this);
}

std::string FieldCodec<ClearFlags>::read(const FieldValue& v, ClearFlags& out, LoadContext&) {
    const std::string name = v.kind() == FieldValue::Kind::kString ? v.as_string() : "";
    if (name == "skybox") {
        out = ClearFlags::kSkybox;
    } else if (name == "solid_color") {
        out = ClearFlags::kSolidColor;
    } else if (name == "depth") {
        out = ClearFlags::kDepth;
    } else if (name == "nothing") {
        out = ClearFlags::kNothing;
    } else {
        return "expected \"skybox\", \"solid_color\", \"depth\" or \"nothing\", found " +
               v.describe();
    }
    return {};
}

}  // namespace platform
