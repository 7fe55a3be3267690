#pragma once

// The helicopter's on-screen control panel: eight command flags set by its buttons and its
// direction stick, and once per physics step the command in force, reported through
// `KeyPressed` as a list of at most one code. The flight model (HelicopterController) reads the
// flags directly and listens to the event.

#include <functional>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/ui/slider.h"

// In order of priority: the first flag set is the one reported.
enum class PressedKeyCode {
    SpeedUpPressed = 0,
    SpeedDownPressed = 1,
    ForwardPressed = 2,
    BackPressed = 3,
    LeftPressed = 4,
    RightPressed = 5,
    TurnLeftPressed = 6,
    TurnRightPressed = 7,
};

// Code listeners of the panel's per-step report, called in the order they were added.
class KeyPressedEvent {
public:
    using Listener = std::function<void(const std::vector<PressedKeyCode>&)>;

    void add_listener(Listener listener) { listeners_.push_back(std::move(listener)); }
    bool empty() const { return listeners_.empty(); }
    void invoke(const std::vector<PressedKeyCode>& keys) const {
        for (const Listener& listener : listeners_) {
            listener(keys);
        }
    }

private:
    std::vector<Listener> listeners_;
};

class ControlPanel : public platform::Component {
public:
    platform::Handle<platform::Joystick> joystickValue;
    // The lift stick and slider: kept for the layout, not read in flight.
    platform::Handle<platform::Joystick> LiftInput_Joystick;
    platform::Handle<platform::Slider> LiftUPDown_Silder;
    bool IsSliderPressed = false;
    float SilderValue = 0.0f;
    platform::Handle<platform::AudioSource> MusicSound;

    bool IsSpeedup = false;
    bool IsSpeedDown = false;
    bool IsForward = false;
    bool IsBack = false;
    bool IsLeft = false;
    bool IsRight = false;
    bool IsTurnLeft = false;
    bool IsTurnRight = false;

    platform::Key SpeedUp = platform::Key::kSpace;
    platform::Key SpeedDown = platform::Key::kC;
    platform::Key Forward = platform::Key::kW;
    platform::Key Back = platform::Key::kS;
    platform::Key Left = platform::Key::kA;
    platform::Key Right = platform::Key::kD;
    platform::Key TurnLeft = platform::Key::kQ;
    platform::Key TurnRight = platform::Key::kE;
    platform::Key MusicOffOn = platform::Key::kM;
    // The eight command keys in code order, gathered on creation; no command reads them.
    std::vector<platform::Key> keyCodes;

    // Raised every physics step while the panel is active, with an empty list when no flag is set.
    KeyPressedEvent KeyPressed;

    void on_create() override;
    // The forward, back, left and right flags follow the stick every frame.
    void on_frame() override;
    void on_physics_step() override;

    void SpeedUpPressed() { IsSpeedup = true; }
    void SpeedUpReleaseed() { IsSpeedup = false; }
    void SpeedDownPressed() { IsSpeedDown = true; }
    void SpeedDownReleased() { IsSpeedDown = false; }
    void ForwardButtonPressed() { IsForward = true; }
    void ForwardButtonReleased() { IsForward = false; }
    void BackButtonPressed() { IsBack = true; }
    void BackButtonReleased() { IsBack = false; }
    void LeftButtonPressed() { IsLeft = true; }
    void LefBtuttonReleased() { IsLeft = false; }
    void RightButtonPressed() { IsRight = true; }
    void RightButtonReleased() { IsRight = false; }
    void TrunedLeftButtonPressed() { IsTurnLeft = true; }
    void TrunedLeftButtonReleased() { IsTurnLeft = false; }
    void TrunedRightButtonPressed() { IsTurnRight = true; }
    void TrunedRightButtonReleased() { IsTurnRight = false; }
    void IsSliderDown();
    void IsSliderIp();

    // The one command reported this step, or none.
    std::vector<PressedKeyCode> current_command() const;
};
