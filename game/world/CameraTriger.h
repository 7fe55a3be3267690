#pragma once

// A zone in which the vehicle camera comes closer; leaving it restores the normal view.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/packages/vehicle/vehicle_camera.h"

class CameraTriger : public platform::Component {
public:
    platform::Handle<platform::VehicleCamera> vehicleCamera;
    // Kept for the scenes that set them; the zone always uses its fixed views.
    float tempDistance = 0.0f;
    float tempHeight = 0.0f;

    void on_trigger_enter(platform::SceneObject& other) override;
    void on_trigger_exit(platform::SceneObject& other) override;
};
