#pragma once

// A camera: how the scene is seen from its object, and where the picture goes.
//
// The view space looks down -Z with +Y up: the world-to-camera matrix is the inverse of the
// object's pose followed by a flip of Z. Projections map the view volume to clip space with
// depth from -1 (near) to 1 (far). Either matrix may be overridden; an override stays until
// reset. Cameras render in the render step (step 9 of a frame) by increasing depth, ties in
// the order they were enabled. The aspect ratio is width / height of the target texture, or
// of the screen without one, unless set.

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

    // The enabled camera on an active object tagged "MainCamera", first in scene order; nullptr
    // when there is none.
    static Camera* main(Engine& engine);

    float aspect() const;
    void set_aspect(float aspect) { aspect_ = aspect; }
    void reset_aspect() { aspect_.reset(); }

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

    friend class RenderSystem;
};

// "skybox", "solid_color", "depth" or "nothing".
template <>
struct FieldCodec<ClearFlags> {
    static std::string type_name() { return "clear_flags"; }
    static std::string read(const FieldValue& v, ClearFlags& out, LoadContext& context);
};

}  // namespace platform
