#pragma once

// The input-event sink the window's SDL event loop calls: handle() for every event, then
// update() once before each engine frame. Keys bound to a vehicle action and the gamepad
// controls of one press the key the action drives (action_bindings.h); keys bound to nothing
// reach the engine as they are, and so feed the engine's actions (Confirm, Back, the focus
// moves), which the gamepads hold directly. A key or button pressed and let go between two
// updates still counts as pressed for one. Game controllers are opened when SDL reports them, at
// start-up and when plugged in later, and closed when unplugged; every open one adds to the
// actions. The mouse (pointer 0) and fingers (pointers 1 and up) become the UI model's pointer
// events (device_pointer.h), y flipped to grow upwards, and a press also skips a full-screen video
// that allows it; the mouse wheel turns the scroll view under the mouse. The gamepads' analog
// controls (triggers and the stick's sideways travel, past their dead zones) also set the
// engine's analog axes, so a vehicle drives at their deflection. Main thread only.

#include <SDL.h>

#include <array>
#include <functional>
#include <map>

#include "platform/core/math.h"
#include "platform/desktop/input/action_bindings.h"
#include "platform/ui/device_pointer.h"

namespace platform {

class Engine;

class DesktopInput {
public:
    // The mouse and 16 fingers.
    static constexpr std::size_t kPointerCount = 17;

    // Loads the stored remapping from the engine's store; a bad stored value is logged.
    explicit DesktopInput(Engine& engine);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Window size in pixels, for flipping pointer y and placing fingers.
    void set_window_size(int width, int height);
    // True when the event was input this sink uses.
    bool handle(const SDL_Event& event);
    // Queues the key changes of the actions since the last update.
    void update();

    // 0..1: how far the action is pressed now, by any device.
    float value(VehicleAction action) const;
    // 0..1: how far the gamepads press an engine action now.
    float pad_value(Action action) const;
    const ActionBindings& bindings() const { return bindings_; }
    // Replaces an action's keys and stores the remapping at once.
    void remap(VehicleAction action, std::vector<Key> keys);
    void remap(Action action, std::vector<Key> keys);
    std::size_t gamepad_count() const { return pads_.size(); }

    // Told of every key change this sink queues on the engine, as it queues it; for recording
    // a run.
    using KeyObserver = std::function<void(Key key, bool down)>;
    void set_key_observer(KeyObserver observer) { observer_ = std::move(observer); }
    // Likewise for every change of an analog axis this sink sets on the engine.
    using AxisObserver = std::function<void(Axis axis, float value)>;
    void set_axis_observer(AxisObserver observer) { axis_observer_ = std::move(observer); }

    // Likewise for every pointer event this sink hands the UI: presses, releases, and the moves
    // of a pointer that is held down, at the screen point the UI got.
    using PointerObserver = std::function<void(PointerPhase phase, int pointer, Vec2 at)>;
    void set_pointer_observer(PointerObserver observer) { pointer_observer_ = std::move(observer); }

    // A short rumble on every open gamepad that has a motor; `seconds` of it at full strength.
    void rumble(double seconds);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        // Went down since the last update: a tap let go before it still counts once.
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> pressed{};
    };
    void queue(Key key, bool down);
    float pad_value(const Pad& pad, GamepadControl control) const;
    float pad_value(const std::vector<GamepadControl>& controls) const;
    // The strongest deflection of the action's analog gamepad controls; keys not counted.
    float analog_value(VehicleAction action) const;
    void set_axis(Axis axis, float value);
    void pointer(int id, PointerPhase phase, float x, float y);

    Engine& engine_;
    ActionBindings bindings_;
    std::array<bool, static_cast<std::size_t>(Key::kCount)> held_{};
    // Went down since the last update, as Pad::pressed.
    std::array<bool, static_cast<std::size_t>(Key::kCount)> pressed_{};
    std::map<SDL_JoystickID, Pad> pads_;
    std::array<bool, static_cast<std::size_t>(Key::kCount)> driven_{};
    std::array<bool, kEngineActionCount> held_actions_{};
    int width_ = 1;
    int height_ = 1;
    KeyObserver observer_;
    AxisObserver axis_observer_;
    PointerObserver pointer_observer_;
    // The mouse and the fingers' pointers, by id, that are down.
    std::array<bool, kPointerCount> pointer_held_{};
    std::array<float, static_cast<std::size_t>(Axis::kCount)> axes_{};
};

// The engine key of an SDL scancode, or nullopt for keys the engine has no name for.
std::optional<Key> key_of_scancode(SDL_Scancode scancode);

}  // namespace platform
