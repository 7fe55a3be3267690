/*
 * Turns key, axis and action changes queued between frames into the state that holds for one
 * frame, and maps keys, axes and actions to and from their script names. Changes wait in queues
 * until sample() applies them in the order they were queued. It settles the keys first and then
 * derives the actions from those keys and from device holds. Taps span two samples: the press is
 * applied in one, which also queues the release for the next.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace platform {

namespace {

// Indexed by the Key value, so the order must match the enum. The assert below catches a missing
// name but not two swapped ones.
constexpr std::string_view kKeyNames[] = {
    "Escape", "Enter", "Space", "Backspace", "Tab",        "Up",          "Down",
    "Left",   "Right", "A",     "B",         "C",          "D",           "E",
    "F",      "G",     "H",     "I",         "J",          "K",           "L",
    "M",      "N",     "O",     "P",         "Q",          "R",           "S",
    "T",      "U",     "V",     "W",         "X",          "Y",           "Z",
    "0",      "1",     "2",     "3",         "4",          "5",           "6",
    "7",      "8",     "9",     "LeftShift", "RightShift", "LeftControl", "RightControl",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::kCount));

constexpr std::string_view kAxisNames[] = {"Throttle", "Brake", "Steer"};
static_assert(std::size(kAxisNames) == static_cast<std::size_t>(Axis::kCount));

struct ActionRow {
    std::string_view name;
    Key key;
};
// Row i describes the Action with value i; the name lookups and the constructor's default bindings
// both rely on that order.
constexpr ActionRow kActionRows[] = {
    {"Confirm", Key::kEnter},  {"Back", Key::kEscape},    {"FocusUp", Key::kUp},
    {"FocusDown", Key::kDown}, {"FocusLeft", Key::kLeft}, {"FocusRight", Key::kRight},
};
static_assert(std::size(kActionRows) == static_cast<std::size_t>(Action::kCount));

template <std::size_t N>
bool any_of_keys(const std::array<bool, N>& state, const std::vector<Key>& keys) {
    // An empty key list gives false, so an action with no keys bound can be pressed only by a
    // device.
    return std::any_of(keys.begin(), keys.end(),
                       [&state](Key k) { return state[static_cast<std::size_t>(k)]; });
}

}  // namespace

// The match is exact and case-sensitive: "Escape" gives Key::kEscape, "escape" gives nullopt.
std::optional<Key> key_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (kKeyNames[i] == name) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string_view key_name(Key key) {
    return kKeyNames[static_cast<std::size_t>(key)];
}

std::optional<Axis> axis_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kAxisNames); ++i) {
        if (kAxisNames[i] == name) {
            return static_cast<Axis>(i);
        }
    }
    return std::nullopt;
}

std::string_view axis_name(Axis axis) {
    return kAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<Action> action_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kActionRows); ++i) {
        if (kActionRows[i].name == name) {
            return static_cast<Action>(i);
        }
    }
    return std::nullopt;
}

std::string_view action_name(Action action) {
    return kActionRows[static_cast<std::size_t>(action)].name;
}

Input::Input() {
    for (std::size_t i = 0; i < kActions; ++i) {
        action_keys_[i] = {kActionRows[i].key};
    }
}

void Input::bind_keys(Action a, std::vector<Key> keys) {
    action_keys_[action_index(a)] = std::move(keys);
}

void Input::tap_action(Action a) {
    queue_action(a, true);
    release_actions_next_.push_back(a);
}

void Input::set_axis(Axis a, float value) {
    // Steer alone goes negative: -2 is stored as -1 for steer but as 0 for throttle or brake.
    const float low = a == Axis::kSteer ? -1.0f : 0.0f;
    // NaN reads as rest, not as a value the clamp would pass through.
    queued_axes_[axis_index(a)] = value == value ? std::clamp(value, low, 1.0f) : 0.0f;
}

void Input::tap_key(Key k) {
    queue_key(k, true);
    release_next_.push_back(k);
}

void Input::sample() {
    axes_ = queued_axes_;
    went_down_.fill(false);
    went_up_.fill(false);
    std::vector<Change> changes;
    // Swapping empties queued_, so the releases pushed below wait for the next sample, ahead of
    // changes queued after this one.
    changes.swap(queued_);
    for (const Change& c : changes) {
        const std::size_t i = index(c.key);
        // Only a real change of state counts, so a repeated down for a held key gives no second
        // key_down. Down then up within one frame sets both went_down_ and went_up_ and leaves the
        // key not held.
        if (c.down && !held_[i]) {
            went_down_[i] = true;
        } else if (!c.down && held_[i]) {
            went_up_[i] = true;
        }
        held_[i] = c.down;
    }
    // Taps sampled now are released in the next frame.
    for (Key k : release_next_) {
        queued_.push_back({k, false});
    }
    release_next_.clear();
    // Must come last, as it reads this frame's held_ and went_down_.
    sample_actions();
}

void Input::sample_actions() {
    std::array<bool, kActions> device_went_down{};
    std::vector<ActionChange> changes;
    changes.swap(queued_actions_);
    for (const ActionChange& c : changes) {
        const std::size_t i = action_index(c.action);
        if (c.down && !device_held_[i]) {
            device_went_down[i] = true;
        }
        device_held_[i] = c.down;
    }
    for (Action a : release_actions_next_) {
        queued_actions_.push_back({a, false});
    }
    release_actions_next_.clear();
    // A consumed press stays hidden only until the next sample.
    consumed_.fill(false);
    for (std::size_t i = 0; i < kActions; ++i) {
        const bool was = action_held_[i];
        const bool now = any_of_keys(held_, action_keys_[i]) || device_held_[i];
        // A key or device that went down in this frame presses the action even when it was
        // let go and pressed again in the frame, or let go again before its end.
        const bool pressed =
            (!was && now) || any_of_keys(went_down_, action_keys_[i]) || device_went_down[i];
        action_went_down_[i] = pressed;
        // With two keys bound, letting go of one while the other is held gives no action_up. A
        // press and release inside one frame has was and now both false, yet pressed makes it
        // report down and up together.
        action_went_up_[i] = (was || pressed) && !now;
        action_held_[i] = now;
    }
}

}  // namespace platform
