#pragma once

// Implemented by components that act around the renders of a camera on their own object. The
// render step (step 9 of a frame) calls every enabled listener on the camera's object just
// before and just after that camera renders, in component order. A camera switched off in
// on_before_render still renders this time.

namespace platform {

class Camera;

class CameraListener {
public:
    virtual ~CameraListener() = default;
    virtual void on_before_render(Camera& /*camera*/) {}
    virtual void on_after_render(Camera& /*camera*/) {}
};

}  // namespace platform
