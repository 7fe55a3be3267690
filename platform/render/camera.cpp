/*
 * Derives a camera's pixel rectangle, aspect ratio and matrices from its fields, and uses them to
 * convert between world points and target pixels. The target's size feeds the pixel rectangle,
 * that feeds the aspect ratio, and that feeds the projection; both point conversions combine the
 * results. Nothing derived is cached, so a changed field, pose or screen size shows at the next
 * call. An aspect or matrix set by code replaces the derived value until it is reset.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/enum_field.h"
#include "platform/render/render_system.h"
#include "platform/services/screen.h"

namespace platform {

namespace {

// Reading and writing share this table, so a written name reads back as the same value.
constexpr EnumName<ClearFlags> kClearFlagNames[] = {{ClearFlags::kSkybox, "skybox"},
                                                    {ClearFlags::kSolidColor, "solid_color"},
                                                    {ClearFlags::kDepth, "depth"},
                                                    {ClearFlags::kNothing, "nothing"}};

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

// Disabled cameras and those on inactive objects are passed over and the search goes on, so they
// do not hide a usable one later in the list.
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

PixelRect Camera::target_rect() const {
    if (target_texture_) {
        return {0, 0, target_texture_->width(), target_texture_->height()};
    }
    const Screen& screen = Screen::of(engine());
    return {0, 0, screen.width(), screen.height()};
}

PixelRect Camera::pixel_rect() const {
    const PixelRect target = target_rect();
    // Edges are rounded, not widths, so viewports that share a fraction share a pixel edge. On a
    // target 101 wide, the halves 0 to 0.5 and 0.5 to 1 become 0 to 51 and 51 to 101, without gap
    // or overlap.
    const auto edge = [](float fraction, int size) {
        return static_cast<int>(std::lround(static_cast<double>(fraction) * size));
    };
    const int x0 = std::clamp(edge(viewport_rect.x, target.width), 0, target.width);
    const int y0 = std::clamp(edge(viewport_rect.y, target.height), 0, target.height);
    const int x1 =
        std::clamp(edge(viewport_rect.x + viewport_rect.width, target.width), 0, target.width);
    const int y1 =
        std::clamp(edge(viewport_rect.y + viewport_rect.height, target.height), 0, target.height);
    // A viewport wholly outside has both edges clamped to the same border and so no size; the max
    // keeps a negative width or height from giving a negative size.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

float Camera::aspect() const {
    if (aspect_) {
        return *aspect_;
    }
    const PixelRect r = pixel_rect();
    // An empty viewport has no ratio; 1 avoids a division by zero and keeps the projection finite.
    if (r.width <= 0 || r.height <= 0) {
        return 1.0f;
    }
    return static_cast<float>(r.width) / static_cast<float>(r.height);
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const Vec3 view = world_to_camera_matrix().transform_point(world);
    const Vec3 ndc = projection_matrix().project_point(view);
    const PixelRect r = pixel_rect();
    // Maps -1..1 to the rectangle: with x 100 and width 800, an ndc.x of 0.5 gives 100 + 0.75 *
    // 800 = 700. View space looks down -Z, hence the negated depth.
    return {static_cast<float>(r.x) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(r.width),
            static_cast<float>(r.y) + (ndc.y + 1.0f) * 0.5f * static_cast<float>(r.height),
            -view.z};
}

Ray Camera::screen_point_to_ray(Vec2 screen_point) const {
    const PixelRect r = pixel_rect();
    // At least one pixel, so an empty viewport does not divide by zero.
    const auto w = static_cast<float>(std::max(1, r.width));
    const auto h = static_cast<float>(std::max(1, r.height));
    const float nx = (screen_point.x - static_cast<float>(r.x)) / w * 2.0f - 1.0f;
    const float ny = (screen_point.y - static_cast<float>(r.y)) / h * 2.0f - 1.0f;
    // Undoes projection and view together, overrides included; the points at depth -1 and 1 then
    // lie on the near and far planes along the same line of sight.
    const Mat4 clip_to_world = (projection_matrix() * world_to_camera_matrix()).inverse();
    const Vec3 near_point = clip_to_world.project_point({nx, ny, -1.0f});
    const Vec3 far_point = clip_to_world.project_point({nx, ny, 1.0f});
    return {near_point, (far_point - near_point).normalized()};
}

Mat4 Camera::world_to_camera_matrix() const {
    if (world_to_camera_) {
        return *world_to_camera_;
    }
    const Transform& t = transform();
    // Applied right to left: move the camera to the origin, undo its rotation, flip Z. A point 5
    // units ahead ends at z = -5. The object's own scale takes no part.
    return Mat4::scaling({1.0f, 1.0f, -1.0f}) * Mat4::rotation(t.render_rotation().inverse()) *
           Mat4::translation(-t.render_position());
}

Mat4 Camera::projection_matrix() const {
    if (projection_) {
        return *projection_;
    }
    const float a = aspect();
    if (orthographic) {
        // The size is a half height: 5 at an aspect of 1.6 shows 16 by 10 units.
        return Mat4::orthographic(-orthographic_size * a, orthographic_size * a, -orthographic_size,
                                  orthographic_size, near_clip, far_clip);
    }
    return Mat4::perspective(field_of_view, a, near_clip, far_clip);
}

void Camera::on_enable() {
    RenderSystem::of(engine()).add_camera(*this);
}

std::string FieldCodec<ClearFlags>::write(ClearFlags value) {
    return write_enum_field(value, kClearFlagNames);
}

Status FieldCodec<ClearFlags>::read(const FieldValue& v, ClearFlags& out, LoadContext&) {
    return read_enum_field(v, out, kClearFlagNames);
}

}  // namespace platform
