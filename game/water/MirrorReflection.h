#pragma once

// A planar mirror on a water surface. After every frame it aims its own reflection camera at
// the viewing camera's view mirrored in the water plane, bends that camera's near plane onto the
// water so nothing below it shows, and hands the water material the shared reflection texture,
// the matrix that samples it ("_ProjMatrix"), the opacity ("_Alpha") and the shader's level of
// detail: 200 with the reflection on, 100 with it off, 50 more while the water is not opaque.
//
// The reflection camera sits on an object of its own with a ReflectionCameraControl; it renders
// into the shared texture every frame, before the viewing camera (its depth is one less). With
// the reflection off, or without a viewing camera, it is switched off and keeps the last image.
//
// Matrices act on column vectors; planes are (a, b, c, d) for a x + b y + c z + d = 0.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

class MirrorReflection : public platform::Component {
public:
    static constexpr int kWaterLayerBit = 16;

    int m_TextureSize = 512;
    float m_ClipPlaneOffset = 0.1f;
    int m_ReflectLayers = -1;
    platform::Handle<platform::Camera> m_ReflectionCamera;
    // One per process, shared by every water surface: made by the first instance that needs
    // it, released and dropped by any instance that is disabled. Main thread only.
    static inline std::shared_ptr<platform::RenderTexture> m_ReflectionTexture;
    std::shared_ptr<platform::Material> oceanMaterial;
    platform::Handle<platform::Camera> cam;
    bool enableMirrorReflection = true;
    // Kept within 0..1 after every frame.
    float alpha = 1.0f;

    void on_create() override;
    void on_after_frame() override;
    void on_disable() override;

    platform::Camera& CreateMirrorObjects(platform::Camera& currentCamera);
    void UpdateCameraModes(const platform::Camera& src, platform::Camera* dest) const;
    // The mirror about `plane`, whose normal has length 1.
    static void CalculateReflectionMatrix(platform::Mat4& reflectionMat, platform::Vec4 plane);
    // The water plane in `camera`'s view space, moved by m_ClipPlaneOffset along `normal`;
    // `sideSign` -1 turns it round.
    platform::Vec4 CameraSpacePlane(const platform::Camera& camera, platform::Vec3 pos,
                                    platform::Vec3 normal, float sideSign) const;
    // Replaces the near plane of `projection` by the view-space plane `clipPlane`.
    static void CalculateObliqueMatrix(platform::Mat4& projection, platform::Vec4 clipPlane);
    static float sgn(float a);

private:
    void camera_off() const;
};
