/*
 * Each frame on_after_frame updates the water material, then either switches the reflection camera
 * off or sets it up for the mirrored view. The setup runs in a fixed order: CreateMirrorObjects
 * supplies camera and texture, UpdateCameraModes copies the viewer's settings, and the mirrored
 * view matrix is set before the clip plane is derived from it. The texture is static while the
 * camera belongs to one instance, so the two are made and replaced independently.
 */
#include "game/water/MirrorReflection.h"

#include <algorithm>
#include <string>

#include "game/water/ReflectionCameraControl.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skybox.h"

namespace {

const auto registration =
    platform::register_component<MirrorReflection>("MirrorReflection")
        .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
        .field("oceanMaterial", &MirrorReflection::oceanMaterial)
        .optional_field("cam", &MirrorReflection::cam)
        .field("enableMirrorReflection", &MirrorReflection::enableMirrorReflection)
        .field("alpha", &MirrorReflection::alpha);

}  // namespace

using platform::Camera;
using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

void MirrorReflection::on_create() {
    if (!oceanMaterial) {
        if (const auto* renderer = object().get_component<platform::MeshRenderer>()) {
            oceanMaterial = renderer->shared_material();
        }
    }
    // This is the only report of a missing material; on_after_frame then just keeps the reflection
    // camera off.
    if (!oceanMaterial) {
        engine().log().write("MirrorReflection on " + object().path() +
                             ": no water material (set oceanMaterial or add a MeshRenderer)");
    }
}

void MirrorReflection::on_after_frame() {
    int lod = enableMirrorReflection ? 200 : 100;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha < 1.0f) {
        lod += 50;
    }
    // Done before the early returns below, so opacity and level of detail keep working while the
    // reflection is off.
    if (oceanMaterial) {
        oceanMaterial->shader()->set_maximum_lod(lod);
        oceanMaterial->set_float("_Alpha", alpha);
    }
    if (!enableMirrorReflection) {
        camera_off();
        return;
    }
    // Looked up anew each frame, so without a set cam a change of main camera is followed at once.
    Camera* viewer = cam.get();
    if (viewer == nullptr) {
        viewer = Camera::main(engine());
    }
    if (!oceanMaterial || viewer == nullptr) {
        camera_off();
        return;
    }
    Camera& reflectionCamera = CreateMirrorObjects(*viewer);

    const platform::Transform& water = transform();
    const Vec3 pos = water.position();
    const Vec3 normal = water.up();
    UpdateCameraModes(*viewer, &reflectionCamera);

    // The mirror plane lies m_ClipPlaneOffset above the water along its normal. For level water at
    // height 2 and an offset of 0.1, d is -2.1, and a viewer at height 10 is mirrored to -5.8.
    const float d = -dot(normal, pos) - m_ClipPlaneOffset;
    const Vec4 reflectionPlane{normal.x, normal.y, normal.z, d};
    Mat4 reflection = Mat4::zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    const Vec3 oldpos = viewer->transform().position();
    const Vec3 newpos = reflection.transform_point(oldpos);
    const Mat4 viewerWorldToCamera = viewer->world_to_camera_matrix();
    // With column vectors the right-hand matrix acts first: a world point is mirrored, then seen
    // through the viewer's own view.
    reflectionCamera.set_world_to_camera_matrix(viewerWorldToCamera * reflection);

    // Reads the view matrix set just above, so it cannot move before it. A sideSign of 1 keeps the
    // normal pointing out of the water, on the side that is to be drawn.
    const Vec4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    // A copy, so bending the near plane leaves the viewer's projection alone.
    Mat4 projection = viewer->projection_matrix();
    CalculateObliqueMatrix(projection, clipPlane);
    reflectionCamera.set_projection_matrix(projection);

    // Clears one bit of the mask: with m_ReflectLayers at -1 every layer but that one is drawn.
    reflectionCamera.culling_mask = m_ReflectLayers & ~kWaterLayerBit;

    platform::Transform& reflectionTransform = reflectionCamera.transform();
    reflectionTransform.set_position(newpos);
    const Vec3 euler = viewer->transform().euler_angles();
    reflectionTransform.set_euler_angles({0.0f, euler.y, euler.z});
    reflectionTransform.set_position(oldpos);

    oceanMaterial->set_texture("_ReflectionTex", m_ReflectionTexture);

    // Maps clip coordinates from -1..1 to the texture's 0..1: -1 becomes 0 and 1 becomes 1.
    const Mat4 toTexture =
        Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scaling({0.5f, 0.5f, 0.5f});
    const Vec3 scale = water.lossy_scale();
    const Mat4 unscale = Mat4::scaling({1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z});
    // The viewer's unbent projection is right here, because CalculateObliqueMatrix changes only
    // the depth row and a point keeps its place in the image. The inverse scale stands last and so
    // acts first, taking the water object's scale out of the incoming position.
    oceanMaterial->set_matrix(
        "_ProjMatrix", toTexture * viewer->projection_matrix() * viewerWorldToCamera * unscale);
}

void MirrorReflection::on_disable() {
    // Other water surfaces may still be using this texture. Each one finds the shared pointer
    // empty in its next CreateMirrorObjects, makes a new texture and points its camera at it.
    if (m_ReflectionTexture) {
        m_ReflectionTexture->release();
        m_ReflectionTexture.reset();
    }
    if (Camera* reflectionCamera = m_ReflectionCamera.get()) {
        engine().destroy_immediate(reflectionCamera->object());
    }
    m_ReflectionCamera = {};
}

// Returns this instance's camera, making whatever is missing. Texture and camera are checked
// separately because another instance can drop the texture while this camera lives on.
Camera& MirrorReflection::CreateMirrorObjects(Camera& currentCamera) {
    if (!m_ReflectionTexture) {
        m_ReflectionTexture = std::make_shared<platform::RenderTexture>(
            "__MirrorReflection" + std::to_string(slot()), m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->set_power_of_two(true);
        m_ReflectionTexture->set_keep_unreferenced(true);
    }
    Camera* reflectionCamera = m_ReflectionCamera.get();
    if (reflectionCamera == nullptr) {
        platform::SceneObject& go =
            engine().create_object("Mirror Refl Camera id" + std::to_string(slot()) + " for " +
                                   std::to_string(currentCamera.slot()));
        reflectionCamera = &go.add_component<Camera>();
        go.add_component<platform::Skybox>();
        go.add_component<ReflectionCameraControl>();
        m_ReflectionCamera = platform::Handle<Camera>(reflectionCamera);
    }
    // Switched on at every call, not only when made, so that it renders every frame the
    // reflection is on (it is switched off while the reflection is off).
    reflectionCamera->set_enabled(true);
    // Set before the render, not only after it: the first render then goes into the texture
    // too, and never onto the screen.
    reflectionCamera->set_target_texture(m_ReflectionTexture);
    reflectionCamera->depth = currentCamera.depth - 1.0f;
    reflectionCamera->field_of_view = currentCamera.field_of_view;
    reflectionCamera->transform().set_position(transform().position());
    reflectionCamera->transform().set_rotation(transform().rotation());
    return *reflectionCamera;
}

void MirrorReflection::UpdateCameraModes(const Camera& src, Camera* dest) const {
    if (dest == nullptr) {
        return;
    }
    dest->clear_flags = src.clear_flags;
    dest->background_color = src.background_color;
    if (src.clear_flags == platform::ClearFlags::kSkybox) {
        const auto* sky = src.object().get_component<platform::Skybox>();
        auto* mysky = dest->object().get_component<platform::Skybox>();
        if (mysky != nullptr) {
            // Without a sky material on the viewer, the copy is disabled so that one taken over
            // earlier does not stay in use.
            if (sky == nullptr || !sky->material) {
                mysky->set_enabled(false);
            } else {
                mysky->set_enabled(true);
                mysky->material = sky->material;
            }
        }
    }
    dest->far_clip = src.far_clip;
    dest->near_clip = src.near_clip;
    dest->orthographic = src.orthographic;
    dest->field_of_view = src.field_of_view;
    dest->set_aspect(src.aspect());
    dest->orthographic_size = src.orthographic_size;
}

// Builds I - 2nn^T with the translation -2dn. Every entry is written, so the incoming contents do
// not matter. The normal must have unit length: for (0, 1, 0) the y factor is -1, but for (0, 2,
// 0) it would be -7.
void MirrorReflection::CalculateReflectionMatrix(Mat4& reflectionMat, Vec4 plane) {
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            reflectionMat(r, c) = (r == c ? 1.0f : 0.0f) - 2.0f * p[r] * p[c];
        }
        reflectionMat(r, 3) = -2.0f * p[3] * p[r];
    }
    reflectionMat(3, 0) = 0.0f;
    reflectionMat(3, 1) = 0.0f;
    reflectionMat(3, 2) = 0.0f;
    reflectionMat(3, 3) = 1.0f;
}

Vec4 MirrorReflection::CameraSpacePlane(const Camera& camera, Vec3 pos, Vec3 normal,
                                        float sideSign) const {
    const Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const Mat4 m = camera.world_to_camera_matrix();
    const Vec3 cpos = m.transform_point(offsetPos);
    const Vec3 cnormal = m.transform_direction(normal).normalized() * sideSign;
    // The last component makes the plane pass through cpos: for cpos (0, -3, 0) and normal (0, 1,
    // 0) it is 3, and y = -3 gives zero.
    return {cnormal.x, cnormal.y, cnormal.z, -dot(cpos, cnormal)};
}

// q is the view-space point on the far side of the frustum towards which the clip plane faces.
// Scaling the plane so that its product with q is 2 and subtracting the w row puts depth -w on the
// plane itself, and at q, where w is 1, depth 2 - 1 = 1, the far limit. The plane must not pass
// through q, since their product is a divisor.
void MirrorReflection::CalculateObliqueMatrix(Mat4& projection, Vec4 clipPlane) {
    const Vec4 q = projection.inverse() * Vec4{sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f};
    const Vec4 c = clipPlane * (2.0f / dot(clipPlane, q));
    projection.set_row(2, c - projection.row(3));
}

// Zero stays zero: a plane with no x part is equally far from both sides, so the middle serves as
// well as a corner.
float MirrorReflection::sgn(float a) {
    if (a > 0.0f) {
        return 1.0f;
    }
    if (a < 0.0f) {
        return -1.0f;
    }
    return 0.0f;
}

// Does nothing before the first reflection, when there is no camera yet. CreateMirrorObjects
// switches the camera on again.
void MirrorReflection::camera_off() const {
    if (Camera* reflectionCamera = m_ReflectionCamera.get()) {
        if (auto* control = reflectionCamera->object().get_component<ReflectionCameraControl>()) {
            control->CameraOff();
        }
    }
}
