#pragma once

// The one table of what the player can do, and what does it. Each action drives one engine key
// (its `drives` key), the key game code already reads, so the game sees the same input whatever
// the device: keyboard keys bound to it, gamepad controls, and scripts that press that key.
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
// | Back        | Escape            | B, Start         | Escape   |
// | Confirm     | Enter             | A                | Enter    |
//
// The vehicles read Space as their handbrake and Down as brake-then-reverse, hence the keys
// that Brake and Handbrake drive. A remapping replaces an action's keys and is kept in the
// key-value store under "input.keys.ACTION" as key names separated by spaces.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"

namespace platform {

class KeyValueStore;

enum class Action {
    kThrottle,
    kReverse,
    kSteerLeft,
    kSteerRight,
    kBrake,
    kHandbrake,
    kReset,
    kCamera,
    kBack,
    kConfirm,
    kCount
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::kCount);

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
};

std::string_view action_name(Action action);
std::optional<Action> action_from_name(std::string_view name);
// The engine key the action presses.
Key action_drives(Action action);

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
    // The defaults of the table above.
    ActionBindings();

    const std::vector<Key>& keys(Action action) const { return keys_[index(action)]; }
    const std::vector<GamepadControl>& gamepad(Action action) const { return pads_[index(action)]; }
    // The actions a key is bound to (usually one).
    std::vector<Action> actions_of(Key key) const;

    void set_keys(Action action, std::vector<Key> keys);
    void reset_to_defaults();

    // Writes every action's keys.
    void save(KeyValueStore& store) const;
    // The stored remapping over the defaults. A stored value naming a key that does not exist
    // keeps that action's defaults and adds one line to `errors` naming the store key and value.
    static ActionBindings load(const KeyValueStore& store, std::vector<std::string>& errors);

    static std::string store_key(Action action);

private:
    static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
    std::array<std::vector<Key>, kActionCount> keys_;
    std::array<std::vector<GamepadControl>, kActionCount> pads_;
};

}  // namespace platform
