/*
 * SDL events change state here and the engine hears of most of it later: handle() records keys,
 * buttons and axes, and update() turns that record into axis values, engine actions and driven
 * keys. Only keys bound to no vehicle action, pointer events and the wheel go on at once from
 * handle(). The held state says what is down now, while the pressed flags remember what went down
 * since the last update, so update() must read both before it clears the flags. Changes are found
 * by comparing with the values last sent, which keeps repeated states off the engine's queue.
 */
#include "platform/desktop/input/desktop_input.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace platform {

// Scancodes name a key's place on the board, not its letter, so the bindings stay in the same
// place under any keyboard layout.
std::optional<Key> key_of_scancode(SDL_Scancode scancode) {
    // SDL numbers A to Z consecutively, and this needs kA to kZ in Key to be consecutive as well:
    // SDL_SCANCODE_C is 2 past A, giving kA + 2.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::kA) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::k1) + (scancode - SDL_SCANCODE_1));
    }
    switch (scancode) {
        // SDL puts 0 after 9 rather than before 1, so it falls outside the range above.
        case SDL_SCANCODE_0:
            return Key::k0;
        case SDL_SCANCODE_ESCAPE:
            return Key::kEscape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::kEnter;
        case SDL_SCANCODE_SPACE:
            return Key::kSpace;
        case SDL_SCANCODE_BACKSPACE:
            return Key::kBackspace;
        case SDL_SCANCODE_TAB:
            return Key::kTab;
        case SDL_SCANCODE_UP:
            return Key::kUp;
        case SDL_SCANCODE_DOWN:
            return Key::kDown;
        case SDL_SCANCODE_LEFT:
            return Key::kLeft;
        case SDL_SCANCODE_RIGHT:
            return Key::kRight;
        case SDL_SCANCODE_LSHIFT:
            return Key::kLeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::kRightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::kLeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::kRightControl;
        default:
            return std::nullopt;
    }
}

// Engine actions are rebound only where the store holds keys for them, so the others keep the
// engine's own table. Vehicle bindings stay in bindings_ and are consulted on each key event and
// update.
DesktopInput::DesktopInput(Engine& engine) : engine_(engine) {
    std::vector<std::string> errors;
    bindings_ = ActionBindings::load(engine_.store(), errors);
    for (const std::string& line : errors) {
        engine_.log().write(line);
    }
    for (std::size_t a = 0; a < kEngineActionCount; ++a) {
        if (const auto& keys = bindings_.stored_keys(static_cast<Action>(a))) {
            engine_.input().bind_keys(static_cast<Action>(a), *keys);
        }
    }
}

// An entry can lack a controller, because axis and button events create entries through operator[]
// too.
DesktopInput::~DesktopInput() {
    for (auto& [id, pad] : pads_) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        }
    }
}

// Kept at 1 or more, so a minimised window reporting 0 still gives a usable height for the y flip.
void DesktopInput::set_window_size(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void DesktopInput::remap(VehicleAction action, std::vector<Key> keys) {
    bindings_.set_keys(action, std::move(keys));
    bindings_.save(engine_.store());
}

// An engine action's keys are matched by the engine itself, so they are handed over as well as
// stored; a vehicle action's keys are matched here and need no such call.
void DesktopInput::remap(Action action, std::vector<Key> keys) {
    // The list is written to the store first, because the move below gives the keys away.
    engine_.store().set_string(ActionBindings::store_key(action_name(action)),
                               ActionBindings::key_list(keys));
    engine_.input().bind_keys(action, std::move(keys));
}

// Both ways a key reaches the engine, straight from handle() and driven by update(), pass through
// here, so the observer sees the same sequence as the engine.
void DesktopInput::queue(Key key, bool down) {
    engine_.input().queue_key(key, down);
    if (observer_) {
        observer_(key, down);
    }
}

bool DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = key_of_scancode(event.key.keysym.scancode);
            // A repeat changes nothing, but a known key still counts as used; a key without an
            // engine name is reported as not used.
            if (!key || event.key.repeat != 0) {
                return key.has_value();
            }
            const bool down = event.type == SDL_KEYDOWN;
            // Recorded for unbound keys too; value() looks up just the keys bound to the action it
            // is asked for.
            held_[static_cast<std::size_t>(*key)] = down;
            pressed_[static_cast<std::size_t>(*key)] |= down;
            // A bound key is not passed on as itself: with W bound to Throttle, update() presses
            // Up instead. Queuing it here too would send the engine both keys.
            if (bindings_.actions_of(*key).empty()) {
                queue(*key, down);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event `which` is the device index; for all others the instance id.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) {
                engine_.log().write(std::string("input: a game controller could not be opened: ") +
                                    SDL_GetError());
                return true;
            }
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL counts the opens of one device, so a repeated report gives back the extra open
            // and leaves the first in place.
            if (pads_.count(id) != 0) {
                SDL_GameControllerClose(controller);
                return true;
            }
            pads_[id].controller = controller;
            engine_.log().write(std::string("input: game controller connected: ") +
                                (SDL_GameControllerName(controller) != nullptr
                                     ? SDL_GameControllerName(controller)
                                     : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = pads_.find(event.cdevice.which);
            if (it != pads_.end()) {
                if (it->second.controller != nullptr) {
                    SDL_GameControllerClose(it->second.controller);
                }
                // Erasing the entry drops its axes and buttons, so the next update releases
                // whatever this pad alone was holding.
                pads_.erase(it);
                engine_.log().write("input: game controller disconnected");
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto axis = static_cast<std::size_t>(event.caxis.axis);
            // The index comes from the event and goes into a fixed array, hence the bound; an axis
            // beyond it is ignored.
            if (axis < SDL_CONTROLLER_AXIS_MAX) {
                pads_[event.caxis.which].axes[axis] = axis_unit(event.caxis.value);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = static_cast<std::size_t>(event.cbutton.button);
            if (button < SDL_CONTROLLER_BUTTON_MAX) {
                Pad& pad = pads_[event.cbutton.which];
                pad.buttons[button] = event.type == SDL_CONTROLLERBUTTONDOWN;
                // The flag stays set through a release, until update() clears it.
                pad.pressed[button] = pad.pressed[button] || pad.buttons[button];
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under this id. The finger cases below
            // handle them, so taking them here would press twice.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            pointer(0, event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::kDown : PointerPhase::kUp,
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            pointer(0, PointerPhase::kMove, static_cast<float>(event.motion.x),
                    static_cast<float>(event.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // A flipped wheel reports its turn with the opposite sign; multiplying by -1 gives the
            // same direction for both settings.
            const float turn = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            route_pointer_wheel(
                engine_,
                {static_cast<float>(event.wheel.mouseX),
                 static_cast<float>(height_) - static_cast<float>(event.wheel.mouseY)},
                turn * event.wheel.preciseX, turn * event.wheel.preciseY);
            return true;
        }
        // The id is taken as unsigned before the remainder, so a negative one cannot give a
        // negative index. Finger 35 becomes pointer 1 + 35 % 16 = 4, and the result stays within
        // 1..16, inside pointer_held_.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger ids are arbitrary 64-bit numbers; pointers 1.. keep them apart well enough
            // for the few fingers a screen carries.
            const int id = 1 + static_cast<int>(static_cast<std::uint64_t>(event.tfinger.fingerId) %
                                                (kPointerCount - 1));
            const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::kDown
                                       : event.type == SDL_FINGERUP ? PointerPhase::kUp
                                                                    : PointerPhase::kMove;
            // SDL gives finger positions as 0..1 of the window: x 0.25 in a window 1280 wide is
            // pixel 320.
            pointer(id, phase, event.tfinger.x * static_cast<float>(width_),
                    event.tfinger.y * static_cast<float>(height_));
            return true;
        }
        default:
            return false;
    }
}

// Takes window pixels with y growing down. In a window 720 high, y 100 becomes 620.
void DesktopInput::pointer(int id, PointerPhase phase, float x, float y) {
    const Vec2 at{x, static_cast<float>(height_) - y};
    bool& held = pointer_held_[static_cast<std::size_t>(id)];
    const bool was_held = held;
    if (phase != PointerPhase::kMove) {
        held = phase == PointerPhase::kDown;
    }
    // Moves of a pointer that is up are left out for the observer, but the UI still gets them
    // below.
    if (pointer_observer_ && (phase != PointerPhase::kMove || was_held)) {
        pointer_observer_(phase, id, at);
    }
    device_pointer(engine_, phase, id, at);
    // Hover is for the mouse alone, as pointer 0; a finger has no position while it is lifted.
    if (phase == PointerPhase::kMove && id == 0) {
        route_pointer_hover(engine_, at);
    }
}

// One stick axis serves two controls, each keeping its own half of the travel and reading 0 on the
// other. With a dead zone of 0.2, x at -0.84 becomes -0.8, so left reads 0.8 and right 0. SDL's y
// axis is negative upwards, hence the minus sign on the up control.
float DesktopInput::pad_value(const Pad& pad, GamepadControl control) const {
    const auto axis = [&](SDL_GameControllerAxis a) {
        return pad.axes[static_cast<std::size_t>(a)];
    };
    const auto button = [&](SDL_GameControllerButton b) {
        const auto i = static_cast<std::size_t>(b);
        return pad.buttons[i] || pad.pressed[i] ? 1.0f : 0.0f;
    };
    using G = GamepadControl;
    switch (control) {
        case G::kNone:
            return 0.0f;
        case G::kLeftStickLeft:
            return std::max(0.0f,
                            -apply_dead_zone(axis(SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone));
        case G::kLeftStickRight:
            return std::max(0.0f, apply_dead_zone(axis(SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone));
        case G::kLeftStickUp:
            return std::max(0.0f,
                            -apply_dead_zone(axis(SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone));
        case G::kLeftStickDown:
            return std::max(0.0f, apply_dead_zone(axis(SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone));
        case G::kLeftTrigger:
            return apply_dead_zone(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
        case G::kRightTrigger:
            return apply_dead_zone(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
        case G::kA:
            return button(SDL_CONTROLLER_BUTTON_A);
        case G::kB:
            return button(SDL_CONTROLLER_BUTTON_B);
        case G::kX:
            return button(SDL_CONTROLLER_BUTTON_X);
        case G::kY:
            return button(SDL_CONTROLLER_BUTTON_Y);
        case G::kStart:
            return button(SDL_CONTROLLER_BUTTON_START);
        case G::kBack:
            return button(SDL_CONTROLLER_BUTTON_BACK);
        case G::kLeftShoulder:
            return button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        case G::kRightShoulder:
            return button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        case G::kDpadUp:
            return button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        case G::kDpadDown:
            return button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        case G::kDpadLeft:
            return button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        case G::kDpadRight:
            return button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    return 0.0f;
}

// The strongest control wins rather than the sum, so two pads together never pass 1. No pads or no
// controls give 0.
float DesktopInput::pad_value(const std::vector<GamepadControl>& controls) const {
    float v = 0.0f;
    for (const auto& [id, pad] : pads_) {
        for (const GamepadControl c : controls) {
            v = std::max(v, pad_value(pad, c));
        }
    }
    return v;
}

// A key has no travel, so one bound key held or tapped since the last update outranks the gamepads
// with a full 1.
float DesktopInput::value(VehicleAction action) const {
    float v = pad_value(bindings_.gamepad(action));
    for (const Key k : bindings_.keys(action)) {
        if (held_[static_cast<std::size_t>(k)] || pressed_[static_cast<std::size_t>(k)]) {
            v = 1.0f;
        }
    }
    return v;
}

float DesktopInput::pad_value(Action action) const {
    return pad_value(bindings_.gamepad(action));
}

// Buttons are left out because they reach the vehicles through the driven key. With the default
// bindings, X on a pad therefore adds nothing to the brake axis.
float DesktopInput::analog_value(VehicleAction action) const {
    float v = 0.0f;
    for (const auto& [id, pad] : pads_) {
        for (const GamepadControl c : bindings_.gamepad(action)) {
            const bool analog =
                c == GamepadControl::kLeftStickLeft || c == GamepadControl::kLeftStickRight ||
                c == GamepadControl::kLeftTrigger || c == GamepadControl::kRightTrigger;
            if (analog) {
                v = std::max(v, pad_value(pad, c));
            }
        }
    }
    return v;
}

// An exact comparison is enough, as an unmoved control yields the same float each time. The values
// start at 0, so nothing is sent until something moves.
void DesktopInput::set_axis(Axis axis, float value) {
    float& current = axes_[static_cast<std::size_t>(axis)];
    if (value == current) {
        return;
    }
    current = value;
    engine_.input().set_axis(axis, value);
    if (axis_observer_) {
        axis_observer_(axis, value);
    }
}

void DesktopInput::rumble(double seconds) {
    // Clamped before the conversion, since a negative or huge double does not fit Uint32: 0.25
    // becomes 250 ms, -1 becomes 0, and 60 is cut to 10000 ms.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 10.0) * 1000.0);
    for (auto& [id, pad] : pads_) {
        if (pad.controller != nullptr) {
            SDL_GameControllerRumble(pad.controller, 0xFFFF, 0xFFFF, ms);
        }
    }
}

void DesktopInput::update() {
    using V = VehicleAction;
    set_axis(Axis::kThrottle, analog_value(V::kThrottle));
    set_axis(Axis::kBrake, std::max(analog_value(V::kReverse), analog_value(V::kBrake)));
    // Right minus left gives -1..1, and equal pulls from two pads cancel out to 0.
    set_axis(Axis::kSteer, analog_value(V::kSteerRight) - analog_value(V::kSteerLeft));
    for (std::size_t a = 0; a < kEngineActionCount; ++a) {
        // Gamepads only: the keys of these actions reach the engine from handle() or as driven
        // keys.
        const bool held = pad_value(static_cast<Action>(a)) >= kPressedAt;
        if (held != held_actions_[a]) {
            held_actions_[a] = held;
            engine_.input().queue_action(static_cast<Action>(a), held);
        }
    }
    // Gathered over all actions before anything is sent, because two may drive one key. Reverse
    // and Brake both drive Down, so letting go of Space while S is held must not release Down.
    std::array<bool, static_cast<std::size_t>(Key::kCount)> wanted{};
    for (std::size_t a = 0; a < kVehicleActionCount; ++a) {
        const auto action = static_cast<VehicleAction>(a);
        if (value(action) >= kPressedAt) {
            wanted[static_cast<std::size_t>(action_drives(action))] = true;
        }
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        // Only differences from the last update are queued, one press and later one release.
        if (wanted[k] != driven_[k]) {
            driven_[k] = wanted[k];
            queue(static_cast<Key>(k), wanted[k]);
        }
    }
    // Cleared last, as the calls above read the flags. A key tapped between two updates is thus
    // queued as down in this update and as up in the next.
    pressed_.fill(false);
    for (auto& [id, pad] : pads_) {
        pad.pressed.fill(false);
    }
}

}  // namespace platform
