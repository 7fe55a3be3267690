/*
 * Turns the direction stick and the on-screen buttons into eight flags, and the flags into one
 * command per physics step. Each frame the stick rewrites the forward, back, left and right flags,
 * while the speed and turn flags change only through their button operations. The physics step
 * then picks the first flag set and passes it to the listeners of KeyPressed. Frames and physics
 * steps run at their own pace, so a step reports the flags as the latest frame or button call left
 * them.
 */
#include "game/vehicles/ControlPanel.h"

#include "game/vehicles/KeyBinding.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace {

using CP = ControlPanel;

const auto registration =
    platform::register_component<ControlPanel>("ControlPanel")
        .field("joystickValue", &CP::joystickValue)
        .field("LiftInput_Joystick", &CP::LiftInput_Joystick)
        // Read only by the slider's own press, and the HUD has no lift slider.
        .optional_field("LiftUPDown_Silder", &CP::LiftUPDown_Silder)
        .field("IsSliderPressed", &CP::IsSliderPressed)
        .field("SilderValue", &CP::SilderValue)
        .field("MusicSound", &CP::MusicSound)
        .field("IsSpeedup", &CP::IsSpeedup)
        .field("IsSpeedDown", &CP::IsSpeedDown)
        .field("IsForward", &CP::IsForward)
        .field("IsBack", &CP::IsBack)
        .field("IsLeft", &CP::IsLeft)
        .field("IsRight", &CP::IsRight)
        .field("IsTurnLeft", &CP::IsTurnLeft)
        .field("IsTurnRight", &CP::IsTurnRight)
        .field("SpeedUp", &CP::SpeedUp)
        .field("SpeedDown", &CP::SpeedDown)
        .field("Forward", &CP::Forward)
        .field("Back", &CP::Back)
        .field("Left", &CP::Left)
        .field("Right", &CP::Right)
        .field("TurnLeft", &CP::TurnLeft)
        .field("TurnRight", &CP::TurnRight)
        .field("MusicOffOn", &CP::MusicOffOn)
        .operation("SpeedUpPressed", &CP::SpeedUpPressed)
        .operation("SpeedUpReleaseed", &CP::SpeedUpReleaseed)
        .operation("SpeedDownPressed", &CP::SpeedDownPressed)
        .operation("SpeedDownReleased", &CP::SpeedDownReleased)
        .operation("ForwardButtonPressed", &CP::ForwardButtonPressed)
        .operation("ForwardButtonReleased", &CP::ForwardButtonReleased)
        .operation("BackButtonPressed", &CP::BackButtonPressed)
        .operation("BackButtonReleased", &CP::BackButtonReleased)
        .operation("LeftButtonPressed", &CP::LeftButtonPressed)
        .operation("LefBtuttonReleased", &CP::LefBtuttonReleased)
        .operation("RightButtonPressed", &CP::RightButtonPressed)
        .operation("RightButtonReleased", &CP::RightButtonReleased)
        .operation("TrunedLeftButtonPressed", &CP::TrunedLeftButtonPressed)
        .operation("TrunedLeftButtonReleased", &CP::TrunedLeftButtonReleased)
        .operation("TrunedRightButtonPressed", &CP::TrunedRightButtonPressed)
        .operation("TrunedRightButtonReleased", &CP::TrunedRightButtonReleased)
        .operation("IsSliderDown", &CP::IsSliderDown)
        .operation("IsSliderIp", &CP::IsSliderIp);

}  // namespace

void ControlPanel::on_create() {
    // Same order as PressedKeyCode. This is a copy: a key field changed after creation does not
    // reach the list.
    keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
}

void ControlPanel::on_frame() {
    // Compared in double precision: a stick at -0.8f lies just beyond -0.8 and counts as back.
    const double h = joystickValue->horizontal();
    const double v = joystickValue->vertical();
    // The limits are uneven: a vertical of 0.7 sets forward, but -0.7 sets nothing. All four flags
    // are assigned, not just raised, so a centred stick clears them, including one a button has
    // set.
    IsBack = v < -0.8;
    IsForward = v > 0.6;
    IsRight = h > 0.4;
    IsLeft = h < -0.4;
}

std::vector<PressedKeyCode> ControlPanel::current_command() const {
    // Must stay in the order of PressedKeyCode, since the index is cast to the code. With
    // IsForward and IsRight both set, the loop stops at index 2 and only ForwardPressed is
    // returned.
    const bool flags[] = {IsSpeedup, IsSpeedDown, IsForward,  IsBack,
                          IsLeft,    IsRight,     IsTurnLeft, IsTurnRight};
    for (int code = 0; code < 8; ++code) {
        if (flags[code]) {
            return {static_cast<PressedKeyCode>(code)};
        }
    }
    return {};
}

void ControlPanel::on_physics_step() {
    if (!KeyPressed.empty()) {
        KeyPressed.invoke(current_command());
    }
    // The volume test keeps a held key from calling play() again on every step once the volume is
    // 1.
    if (engine().input().key(MusicOffOn) && MusicSound->volume != 1.0f) {
        MusicSound->set_volume(1.0f);
        MusicSound->play();
    }
}

void ControlPanel::IsSliderDown() {
    // Sampled once per call; later movement of the slider is not followed.
    SilderValue = LiftUPDown_Silder->value();
    IsSliderPressed = true;
}

void ControlPanel::IsSliderIp() {
    SilderValue = 0.0f;
    IsSliderPressed = false;
}
