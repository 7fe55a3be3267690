/*
 * Animates the on-screen driving controls through the shared tween system. The pedal and arrow
 * operations only choose a target offset and pass it to `slide`, and the handbrake operations pass
 * an angle to `turn_to`. Both helpers, like `allbutton`, first run the control through `given`, so
 * a missing control ends in a log line instead of a tween. No press state is kept: each call sets
 * a fixed target, whatever came before.
 */
#include "game/vehicles/carcontrolbuttonsanim.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/packages/tween/tween_system.h"

namespace {

using Anim = carcontrolbuttonsanim;

const auto registration = platform::register_component<Anim>("carcontrolbuttonsanim")
                              .field("HandBrakeSound", &Anim::HandBrakeSound)
                              .operation("racedown", &Anim::racedown)
                              .operation("raceup", &Anim::raceup)
                              .operation("breakdown", &Anim::breakdown)
                              .operation("breakup", &Anim::breakup)
                              .operation("leftbuttondown", &Anim::leftbuttondown)
                              .operation("leftbuttonup", &Anim::leftbuttonup)
                              .operation("rightbuttondown", &Anim::rightbuttondown)
                              .operation("rightbuttonup", &Anim::rightbuttonup)
                              .operation("handbrakedown", &Anim::handbrakedown)
                              .operation("handbrakeup", &Anim::handbrakeup)
                              .operation("allbutton", &Anim::allbutton);

}  // namespace

// Hands back the same pointer, so callers can test the result and leave on null. `operation` is
// used only to name the caller in the log.
platform::SceneObject* carcontrolbuttonsanim::given(platform::SceneObject* control,
                                                    const char* operation) {
    if (control == nullptr) {
        engine().log().write("carcontrolbuttonsanim on " + object().path() + ": " + operation +
                             " was given no control");
    }
    return control;
}

// The control itself stays in place and its first child moves in the control's local space, so the
// offsets hold wherever the control sits on screen. Child 0 has to be the graphic; a control
// without children is logged and left alone.
void carcontrolbuttonsanim::slide(platform::SceneObject* control, platform::Vec3 to,
                                  const char* operation) {
    if (given(control, operation) == nullptr) {
        return;
    }
    if (control->child_count() == 0) {
        engine().log().write("carcontrolbuttonsanim: " + std::string(operation) + ": " +
                             control->path() + " has no inner graphic (first child) to move");
        return;
    }
    // The target is absolute, not a step from the present place, so repeated presses do not add
    // up: after any number of them `raceup` still heads for (5.9, -8.6, 0).
    platform::tweens(engine()).move_local(control->child(0), to, kSlideSeconds);
}

void carcontrolbuttonsanim::turn_to(platform::SceneObject* control, float z,
                                    const char* operation) {
    if (given(control, operation) == nullptr) {
        return;
    }
    // x and y are read at the call and passed on unchanged, so only z differs in the target: a
    // control at (0, 0, 0) is sent to (0, 0, -15) by the handbrake press.
    const platform::Vec3 angles = control->transform().euler_angles();
    platform::tweens(engine()).rotate(*control, {angles.x, angles.y, z}, kTurnSeconds);
}

void carcontrolbuttonsanim::racedown(platform::SceneObject* control) {
    slide(control, kPressed, "racedown");
}
void carcontrolbuttonsanim::raceup(platform::SceneObject* control) {
    slide(control, kRaceRest, "raceup");
}
void carcontrolbuttonsanim::breakdown(platform::SceneObject* control) {
    slide(control, kPressed, "breakdown");
}
void carcontrolbuttonsanim::breakup(platform::SceneObject* control) {
    slide(control, kBreakRest, "breakup");
}
void carcontrolbuttonsanim::leftbuttondown(platform::SceneObject* control) {
    slide(control, kPressed, "leftbuttondown");
}
void carcontrolbuttonsanim::leftbuttonup(platform::SceneObject* control) {
    slide(control, kLeftRest, "leftbuttonup");
}
void carcontrolbuttonsanim::rightbuttondown(platform::SceneObject* control) {
    slide(control, kPressed, "rightbuttondown");
}
void carcontrolbuttonsanim::rightbuttonup(platform::SceneObject* control) {
    slide(control, kRightRest, "rightbuttonup");
}

// The sound starts before the control is checked, so a call without a control still plays it and
// then logs. Releasing the lever plays nothing.
void carcontrolbuttonsanim::handbrakedown(platform::SceneObject* control) {
    HandBrakeSound->play();
    turn_to(control, kHandbrakeAngle, "handbrakedown");
}

// Returns to z 0 and not to a remembered angle, so the lever's rest pose has to have z 0.
void carcontrolbuttonsanim::handbrakeup(platform::SceneObject* control) {
    turn_to(control, 0.0f, "handbrakeup");
}

void carcontrolbuttonsanim::allbutton(platform::SceneObject* control) {
    if (given(control, "allbutton") == nullptr) {
        return;
    }
    // The angle given here is where the swing starts, not where it ends: the control goes from z
    // 90 to the z it has at the call.
    const platform::Vec3 angles = control->transform().euler_angles();
    platform::tweens(engine()).rotate_from(*control, {angles.x, angles.y, kSwingFromAngle},
                                           kTurnSeconds);
}
