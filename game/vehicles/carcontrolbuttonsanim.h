#pragma once

// Press feedback of the five on-screen driving controls; it sends no input to the vehicle.
// Every operation is bound to a control's pointer down or up and is given that control. A pedal
// or arrow slides its first child (its inner graphic) in 0.5 s: to the shared press position on
// down, back to that control's rest offset on up. The handbrake lever and the swing-in turn the
// control itself about z in 1 s. A tween still running when the opposite event comes goes on;
// the later one, equally long, decides where the control ends.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class AudioSource;
}

class carcontrolbuttonsanim : public platform::Component {
public:
    platform::Handle<platform::AudioSource> HandBrakeSound;

    static constexpr platform::Vec3 kPressed{-1.0f, 1.0f, 0.0f};
    static constexpr platform::Vec3 kRaceRest{5.9f, -8.6f, 0.0f};
    static constexpr platform::Vec3 kBreakRest{8.1f, -7.5f, 0.0f};
    static constexpr platform::Vec3 kLeftRest{9.0f, -2.0f, 0.0f};
    static constexpr platform::Vec3 kRightRest{-11.0f, -1.0f, 0.0f};
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kTurnSeconds = 1.0f;
    static constexpr float kHandbrakeAngle = -15.0f;
    static constexpr float kSwingFromAngle = 90.0f;

    void racedown(platform::SceneObject* control);
    void raceup(platform::SceneObject* control);
    void breakdown(platform::SceneObject* control);
    void breakup(platform::SceneObject* control);
    void leftbuttondown(platform::SceneObject* control);
    void leftbuttonup(platform::SceneObject* control);
    void rightbuttondown(platform::SceneObject* control);
    void rightbuttonup(platform::SceneObject* control);
    void handbrakedown(platform::SceneObject* control);
    void handbrakeup(platform::SceneObject* control);
    void allbutton(platform::SceneObject* control);

private:
    void slide(platform::SceneObject* control, platform::Vec3 to, const char* operation);
    void turn_to(platform::SceneObject* control, float z, const char* operation);
    platform::SceneObject* given(platform::SceneObject* control, const char* operation);
};
