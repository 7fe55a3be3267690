#pragma once

// What the keyboard and the gamepads do, in two tables.
//
// The vehicle actions each drive one engine key (their `drives` key), the key the vehicles
// already read, so they see the same input whatever the device: keyboard keys bound to the
// action, gamepad controls, and scripts that press that key.
//
// | Action      | Keys by default   | Gamepad          | Drives   |
// |-------------|-------------------|------------------|----------|
// | Throttle    | Up, W             | right trigger    | Up       |
// | Reverse     | Down, S           | left trigger     | Down     |
// | SteerLeft   | Left, A           | left stick left  | Left     |
// | SteerRight  | Right, D          | left stick right | Right    |
// | Brake       | Space             | X                | Down     |
// | Handbrake   | LeftShift, RightShift | Y            | Space    |
// | Reset       | R                 | Back             | R        |
// | Camera      | C                 | right shoulder   | C        |
//
// The vehicles read Space as their handbrake and Down as brake-then-reverse, hence the keys
// that Brake and Handbrake drive.
//
// The engine's own actions (input.h: Confirm, Back and the focus moves) take their keys from
// the engine's table and are held by these gamepad controls:
//
// | Action     | Gamepad                   |
// |------------|---------------------------|
// | Confirm    | A                         |
// | Back       | B, Start                  |
// | FocusUp    | d-pad up, left stick up   |
// | FocusDown  | d-pad down, left stick down |
// | FocusLeft  | d-pad left, left stick left |
// | FocusRight | d-pad right, left stick right |
//
// A remapping replaces an action's keys, of either table, and is kept in the key-value store
// under "input.keys.ACTION" as key names separated by spaces.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"

namespace platform {

class KeyValueStore;

enum class VehicleAction {
    kThrottle,
    kReverse,
    kSteerLeft,
    kSteerRight,
    kBrake,
    kHandbrake,
    kReset,
    kCamera,
    kCount
};
inline constexpr std::size_t kVehicleActionCount = static_cast<std::size_t>(VehicleAction::kCount);
inline constexpr std::size_t kEngineActionCount = static_cast<std::size_t>(Action::kCount);

enum class GamepadControl {
    kNone,
    kLeftStickLeft,
    kLeftStickRight,
    kLeftStickUp,
    kLeftStickDown,
    kLeftTrigger,
    kRightTrigger,
    kA,
    kB,
    kX,
    kY,
    kStart,
    kBack,
    kLeftShoulder,
    kRightShoulder,
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
};

std::string_view vehicle_action_name(VehicleAction action);
std::optional<VehicleAction> vehicle_action_from_name(std::string_view name);
// The engine key the action presses.
Key action_drives(VehicleAction action);

// Within `dead_zone` of rest (0..1) an axis reads 0; beyond it the rest of the travel is
// stretched to reach 1 at full deflection. `value` is -1..1 (clamped), the sign kept.
float apply_dead_zone(float value, float dead_zone);
// A raw game-controller axis (-32768..32767) as -1..1.
float axis_unit(int raw);

inline constexpr float kStickDeadZone = 0.2f;
inline constexpr float kTriggerDeadZone = 0.1f;
// An analog control drives its action's key from this deflection on (after the dead zone).
inline constexpr float kPressedAt = 0.5f;

class ActionBindings {
public:
    // The defaults of the tables above.
    ActionBindings();

    const std::vector<Key>& keys(VehicleAction action) const { return keys_[index(action)]; }
    const std::vector<GamepadControl>& gamepad(VehicleAction action) const {
        return pads_[index(action)];
    }
    // The vehicle actions a key is bound to (usually one).
    std::vector<VehicleAction> actions_of(Key key) const;
    const std::vector<GamepadControl>& gamepad(Action action) const;
    // The keys of an engine action as the store remaps them; nullopt when it does not.
    const std::optional<std::vector<Key>>& stored_keys(Action action) const {
        return engine_keys_[static_cast<std::size_t>(action)];
    }

    void set_keys(VehicleAction action, std::vector<Key> keys);
    void reset_to_defaults();

    // Writes every vehicle action's keys.
    void save(KeyValueStore& store) const;
    // The stored remapping over the defaults. A stored value naming a key that does not exist
    // keeps that action's defaults and adds one line to `errors` naming the store key and value.
    static ActionBindings load(const KeyValueStore& store, std::vector<std::string>& errors);

    static std::string store_key(std::string_view action_name);
    // Key names separated by spaces, as the store keeps them.
    static std::string key_list(const std::vector<Key>& keys);

private:
    static std::size_t index(VehicleAction a) { return static_cast<std::size_t>(a); }
    std::array<std::vector<Key>, kVehicleActionCount> keys_;
    std::array<std::vector<GamepadControl>, kVehicleActionCount> pads_;
    std::array<std::optional<std::vector<Key>>, kEngineActionCount> engine_keys_;
};

}  // namespace platform
