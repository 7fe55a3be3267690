#pragma once

// A camera: how the scene is seen from its object, and where the picture goes.
//
// The view space looks down -Z with +Y up: the world-to-camera matrix is the inverse of the
// object's pose followed by a flip of Z. Projections map the view volume to clip space with
// depth from -1 (near) to 1 (far). Either matrix may be overridden; an override stays until
// reset. Cameras render in the render step (step 9 of a frame) by increasing depth, ties in
// the order they were enabled. A camera draws into its viewport rectangle of the target
// texture, or of the screen without one; the aspect ratio is the width / height of that
// rectangle in pixels, unless set.
//
// Winding: a triangle's front face is the side from which its corners run clockwise, seen in
// the world's left-handed frame, and so front faces run clockwise on the target, y up. (The
// world-to-camera matrix is a mirror, determinant -1, into the right-handed view space; a
// backend whose default front face is counter-clockwise there sets clockwise.) A view that is
// mirrored once more, such as the water's reflection, turns the winding round: its pass has
// culling_inverted, and its front faces run counter-clockwise (RenderPass::front_face).

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/render/render_texture.h"

namespace platform {

class Engine;

enum class ClearFlags { kSkybox, kSolidColor, kDepth, kNothing };

// Part of the target as fractions of its size, from its bottom-left corner. The whole target by
// default.
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    constexpr bool operator==(const ViewportRect&) const = default;
};

// Pixels from the bottom-left corner of the target.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Camera : public Component {
public:
    // Vertical, in degrees.
    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    bool orthographic = false;
    // Half the height of the view volume, in world units.
    float orthographic_size = 5.0f;
    float depth = 0.0f;
    ClearFlags clear_flags = ClearFlags::kSkybox;
    Color background_color{0.2f, 0.3f, 0.45f, 0.0f};
    // Bit n set: objects on layer n are drawn. -1 draws every layer.
    int culling_mask = -1;
    // Clipped to the target: a rectangle reaching outside it is drawn where it overlaps it.
    ViewportRect viewport_rect;

    // The enabled camera on an active object tagged "MainCamera", first in scene order; nullptr
    // when there is none.
    static Camera* main(Engine& engine);

    // The target's size in pixels: the texture's, else the screen's.
    PixelRect target_rect() const;
    // The viewport in pixels, rounded to whole pixels and clipped to the target; empty (no
    // width or height) when nothing of it lies on the target.
    PixelRect pixel_rect() const;

    // Pixels from the bottom-left corner of the target for x and y; z is the distance in front
    // of the camera along its forward axis, in world units (negative behind it).
    Vec3 world_to_screen_point(Vec3 world) const;
    // The ray from the near plane through a screen point (x, y in pixels as above) into the
    // scene, in world space.
    Ray screen_point_to_ray(Vec2 screen_point) const;

    float aspect() const;
    void set_aspect(float aspect) { aspect_ = aspect; }
    void reset_aspect() { aspect_.reset(); }

    // From the camera's render pose (Transform::render_position), unless overridden; a point to
    // be drawn where a moving body is drawn should be its render position too.
    Mat4 world_to_camera_matrix() const;
    void set_world_to_camera_matrix(const Mat4& matrix) { world_to_camera_ = matrix; }
    void reset_world_to_camera_matrix() { world_to_camera_.reset(); }
    bool world_to_camera_overridden() const { return world_to_camera_.has_value(); }
    Mat4 camera_to_world_matrix() const { return world_to_camera_matrix().inverse(); }

    Mat4 projection_matrix() const;
    void set_projection_matrix(const Mat4& matrix) { projection_ = matrix; }
    void reset_projection_matrix() { projection_.reset(); }
    bool projection_overridden() const { return projection_.has_value(); }

    // nullptr: the screen.
    const std::shared_ptr<RenderTexture>& target_texture() const { return target_texture_; }
    void set_target_texture(std::shared_ptr<RenderTexture> texture) {
        target_texture_ = std::move(texture);
    }

    void on_enable() override;

private:
    std::optional<float> aspect_;
    std::optional<Mat4> world_to_camera_;
    std::optional<Mat4> projection_;
    std::shared_ptr<RenderTexture> target_texture_;
};

// "skybox", "solid_color", "depth" or "nothing".
template <>
struct FieldCodec<ClearFlags> {
    static std::string type_name() { return "clear_flags"; }
    static Status read(const FieldValue& v, ClearFlags& out, LoadContext& context);
    static std::string write(ClearFlags value);
};

}  // namespace platform
