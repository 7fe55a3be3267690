#pragma once

// On a view that the camera button cycles through (the gameplay controller's main, second and
// third views): while the view is the active one, the follow rig `rig` keeps `distance` and
// `height` (it eases to them), and the camera `mounted`, one that rides on its vehicle as the
// ship's does, stands at `mounted_position` on it. Either may be unset. A view carries one per
// rig or camera it sets. Main thread.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/packages/vehicle/vehicle_camera.h"

class CameraView : public platform::Component {
public:
    platform::Handle<platform::VehicleCamera> rig;
    float distance = 10.0f;
    float height = 5.0f;
    platform::Handle<platform::SceneObject> mounted;
    platform::Vec3 mounted_position;

    void on_enable() override;
};
