#pragma once

// The HUD's speedometer: the speed of the vehicle being driven, in whole km/h, on `speedText`.
// The vehicle is the one the active driving camera (tagged "MainCamera") shows: the target of
// the follow rig the camera hangs under, or else the body the camera rides on (the ship's).
// Its speed is how far it went over the last physics step, which holds for the vehicles that
// the physics drives and for the ship, which is moved step by step. With no driving camera on
// it reads 0; while the game is paused it keeps its last reading. Main thread.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

class Speedometer : public platform::Component {
public:
    platform::Handle<platform::Text> speedText;

    void on_physics_step() override;
    void on_frame() override;

    // What the speedometer shows for a speed in metres a second.
    static std::string reading(float metres_per_second);
    static long whole_kmh(float metres_per_second);
    // Metres a second, as last measured.
    float speed() const { return speed_; }

private:
    platform::SceneObject* driven_vehicle();

    platform::Handle<platform::SceneObject> camera_;
    // The vehicle at the previous step and where it stood.
    platform::Handle<platform::SceneObject> vehicle_;
    platform::Vec3 last_position_;
    float speed_ = 0.0f;
    // The whole km/h on `speedText`; -1 before the first frame.
    long shown_kmh_ = -1;
};
