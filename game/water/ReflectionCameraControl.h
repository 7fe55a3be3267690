#pragma once

// Sits on a water surface's reflection camera. While that camera renders, back-face culling is
// inverted (a mirrored view turns every triangle's winding round); after it renders, its target
// is the shared reflection texture again and culling is normal.

#include "platform/core/component.h"
#include "platform/render/camera_listener.h"

class ReflectionCameraControl : public platform::Component, public platform::CameraListener {
public:
    void on_before_render(platform::Camera& camera) override;
    void on_after_render(platform::Camera& camera) override;
    void on_destroy() override;

    // Switches the camera on this object off.
    void CameraOff();
};
