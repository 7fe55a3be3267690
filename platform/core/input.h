#pragma once

// Key input and the actions it feeds, sampled once a frame in step 2 (see engine.h).
//
// Backends and scripts queue key changes at any time on the main thread; a frame sees the
// changes queued before it began. key_down / key_up hold for exactly the frame that sampled the
// change.
//
// An action is what a player does whatever the device: it is held while one of the keys bound
// to it is held or a device holds it (a gamepad's button, queue_action), and scripts press it
// either way. Sampled with the keys, action_down / action_up hold for one frame like theirs.
//
// | Action     | Keys by default |
// |------------|-----------------|
// | Confirm    | Enter           |
// | Back       | Escape          |
// | FocusUp    | Up              |
// | FocusDown  | Down            |
// | FocusLeft  | Left            |
// | FocusRight | Right           |

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

enum class Key {
    kEscape,
    kEnter,
    kSpace,
    kBackspace,
    kTab,
    kUp,
    kDown,
    kLeft,
    kRight,
    kA,
    kB,
    kC,
    kD,
    kE,
    kF,
    kG,
    kH,
    kI,
    kJ,
    kK,
    kL,
    kM,
    kN,
    kO,
    kP,
    kQ,
    kR,
    kS,
    kT,
    kU,
    kV,
    kW,
    kX,
    kY,
    kZ,
    k0,
    k1,
    k2,
    k3,
    k4,
    k5,
    k6,
    k7,
    k8,
    k9,
    kLeftShift,
    kRightShift,
    kLeftControl,
    kRightControl,
    kCount
};

// Analog driving controls a device sets (a gamepad's triggers and stick): throttle and brake
// 0..1, steer -1 (left) .. 1 (right). They read 0 until a device sets them.
enum class Axis { kThrottle, kBrake, kSteer, kCount };

// The UI's moves and presses (focus_navigator.h in platform/ui) and the back action, which the
// game also reads.
enum class Action { kConfirm, kBack, kFocusUp, kFocusDown, kFocusLeft, kFocusRight, kCount };

// Names as scripts write them: "Escape", "Enter", "Space", "Up", "A", "0", "LeftShift", ...
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);
// "Throttle", "Brake", "Steer".
std::optional<Axis> axis_from_name(std::string_view name);
std::string_view axis_name(Axis axis);
// "Confirm", "Back", "FocusUp", ... as in the table above.
std::optional<Action> action_from_name(std::string_view name);
std::string_view action_name(Action action);

class Input {
public:
    // The action table's default keys.
    Input();

    // While captured, every key reads as up to these three.
    bool key(Key k) const { return !captured_ && held_[index(k)]; }
    bool key_down(Key k) const { return !captured_ && went_down_[index(k)]; }
    bool key_up(Key k) const { return !captured_ && went_up_[index(k)]; }

    // A full-screen overlay (an ad) takes the keys from the game while it is up: sampling goes
    // on, the game reads nothing, and the UI, the overlay's included, reads the actions through
    // captured_action_down(). A key held through the capture reads as held again once it ends,
    // without a key_down.
    void set_captured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }

    // Sampled with the keys: a value set now is read from the next frame on.
    float axis(Axis a) const { return axes_[axis_index(a)]; }
    // Clamped to the axis's range.
    void set_axis(Axis a, float value);

    void queue_key(Key k, bool down) { queued_.push_back({k, down}); }
    // Down in the next sampled frame, up in the one after.
    void tap_key(Key k);

    // Step 2 of a frame.
    void sample();

    // While captured these read as the keys do: not held, nothing gone down or up.
    bool action(Action a) const { return !captured_ && action_held_[action_index(a)]; }
    bool action_down(Action a) const { return !captured_ && went_down_now(a); }
    bool action_up(Action a) const { return !captured_ && action_went_up_[action_index(a)]; }
    // Whether the action went down, captured or not.
    bool captured_action_down(Action a) const { return went_down_now(a); }
    // The UI used the press this frame (it moved the focus, pressed a control): for the rest
    // of the frame the action reads as not gone down.
    void consume(Action a) { consumed_[action_index(a)] = true; }

    const std::vector<Key>& action_keys(Action a) const { return action_keys_[action_index(a)]; }
    // Replaces the keys bound to the action, from the next sampled frame on.
    void bind_keys(Action a, std::vector<Key> keys);

    // A device's hold of the action, from the next sampled frame on; held until it lets go.
    void queue_action(Action a, bool down) { queued_actions_.push_back({a, down}); }
    // Down in the next sampled frame, up in the one after.
    void tap_action(Action a);

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t axis_index(Axis a) { return static_cast<std::size_t>(a); }
    static std::size_t action_index(Action a) { return static_cast<std::size_t>(a); }
    bool went_down_now(Action a) const {
        return action_went_down_[action_index(a)] && !consumed_[action_index(a)];
    }
    void sample_actions();
    struct Change {
        Key key;
        bool down;
    };
    struct ActionChange {
        Action action;
        bool down;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::kCount);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> went_down_{};
    std::array<bool, kKeys> went_up_{};
    std::vector<Change> queued_;
    std::vector<Key> release_next_;
    bool captured_ = false;
    static constexpr std::size_t kAxes = static_cast<std::size_t>(Axis::kCount);
    std::array<float, kAxes> axes_{};
    std::array<float, kAxes> queued_axes_{};

    static constexpr std::size_t kActions = static_cast<std::size_t>(Action::kCount);
    std::array<std::vector<Key>, kActions> action_keys_;
    std::array<bool, kActions> device_held_{};
    std::array<bool, kActions> action_held_{};
    std::array<bool, kActions> action_went_down_{};
    std::array<bool, kActions> action_went_up_{};
    std::array<bool, kActions> consumed_{};
    std::vector<ActionChange> queued_actions_;
    std::vector<Action> release_actions_next_;
};

}  // namespace platform
