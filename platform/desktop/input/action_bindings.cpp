/*
 * Turns the fixed table of actions into editable key and gamepad lists, and converts those lists
 * to and from text in a key-value store. The table feeds the name lookups, the driven keys and the
 * defaults that a new ActionBindings copies. Loading begins with those defaults and overwrites an
 * action's keys only where a stored value parses completely. Gamepad lists are not stored, so they
 * come from the table.
 */
#include "platform/desktop/input/action_bindings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/key_value_store.h"

namespace platform {

namespace {

// `name` also becomes part of the store key, so changing it orphans the remappings already saved
// under the old name.
struct ActionRow {
    Action action;
    std::string_view name;
    Key drives;
    std::vector<Key> keys;
    std::vector<GamepadControl> pad;
};

const std::vector<ActionRow>& table() {
    using G = GamepadControl;
    static const std::vector<ActionRow> rows = {
        {Action::kThrottle, "Throttle", Key::kUp, {Key::kUp, Key::kW}, {G::kRightTrigger}},
        {Action::kReverse, "Reverse", Key::kDown, {Key::kDown, Key::kS}, {G::kLeftTrigger}},
        {Action::kSteerLeft, "SteerLeft", Key::kLeft, {Key::kLeft, Key::kA}, {G::kLeftStickLeft}},
        {Action::kSteerRight,
         "SteerRight",
         Key::kRight,
         {Key::kRight, Key::kD},
         {G::kLeftStickRight}},
        {Action::kBrake, "Brake", Key::kDown, {Key::kSpace}, {G::kX}},
        {Action::kHandbrake,
         "Handbrake",
         Key::kSpace,
         {Key::kLeftShift, Key::kRightShift},
         {G::kY}},
        {Action::kReset, "Reset", Key::kR, {Key::kR}, {G::kBack}},
        {Action::kCamera, "Camera", Key::kC, {Key::kC}, {G::kRightShoulder}},
        {Action::kBack, "Back", Key::kEscape, {Key::kEscape}, {G::kB, G::kStart}},
        {Action::kConfirm, "Confirm", Key::kEnter, {Key::kEnter}, {G::kA}},
    };
    return rows;
}

// Indexes by the enum's number instead of searching, so the rows must stand in the order of
// Action, one for each value before kCount. Passing kCount would read past the end.
const ActionRow& row(Action action) {
    return table()[static_cast<std::size_t>(action)];
}

}  // namespace

std::string_view action_name(Action action) {
    return row(action).name;
}

// The match is exact and case-sensitive: "Brake" is found, "brake" gives nullopt.
std::optional<Action> action_from_name(std::string_view name) {
    for (const ActionRow& r : table()) {
        if (r.name == name) {
            return r.action;
        }
    }
    return std::nullopt;
}

Key action_drives(Action action) {
    return row(action).drives;
}

float apply_dead_zone(float value, float dead_zone) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    const float magnitude = std::abs(v);
    // This also keeps the division below from dividing by zero: with a dead zone of 1, each
    // clamped magnitude returns here.
    if (magnitude <= dead_zone) {
        return 0.0f;
    }
    // With a dead zone of 0.2, a value of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
    const float stretched = std::min(1.0f, (magnitude - dead_zone) / (1.0f - dead_zone));
    return v < 0.0f ? -stretched : stretched;
}

// The clamp matters at one end: -32768 / 32767 is slightly below -1.
float axis_unit(int raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

ActionBindings::ActionBindings() {
    reset_to_defaults();
}

void ActionBindings::reset_to_defaults() {
    for (const ActionRow& r : table()) {
        keys_[index(r.action)] = r.keys;
        pads_[index(r.action)] = r.pad;
    }
}

std::vector<Action> ActionBindings::actions_of(Key key) const {
    std::vector<Action> out;
    for (std::size_t a = 0; a < kActionCount; ++a) {
        // A key may be bound to several actions, so the search goes on after a match; an empty
        // result means the key is free.
        if (std::find(keys_[a].begin(), keys_[a].end(), key) != keys_[a].end()) {
            out.push_back(static_cast<Action>(a));
        }
    }
    return out;
}

void ActionBindings::set_keys(Action action, std::vector<Key> keys) {
    keys_[index(action)] = std::move(keys);
}

std::string ActionBindings::store_key(Action action) {
    return "input.keys." + std::string(action_name(action));
}

void ActionBindings::save(KeyValueStore& store) const {
    for (std::size_t a = 0; a < kActionCount; ++a) {
        std::string value;
        for (const Key k : keys_[a]) {
            // Up and W are written as "Up W", the form that load() splits again.
            value += (value.empty() ? "" : " ") + std::string(key_name(k));
        }
        store.set_string(store_key(static_cast<Action>(a)), value);
    }
}

ActionBindings ActionBindings::load(const KeyValueStore& store, std::vector<std::string>& errors) {
    ActionBindings bindings;
    for (std::size_t a = 0; a < kActionCount; ++a) {
        const std::string key = store_key(static_cast<Action>(a));
        if (!store.has_key(key)) {
            continue;
        }
        const std::string value = store.get_string(key);
        std::istringstream words(value);
        std::vector<Key> keys;
        std::string word;
        bool bad = false;
        while (words >> word) {
            // One unknown word rejects the whole value, including the keys read before it. A value
            // without words is not an error and leaves the action with no keys.
            if (const std::optional<Key> k = key_from_name(word)) {
                keys.push_back(*k);
            } else {
                errors.push_back("input: " + key + " = \"" + value + "\" names no key \"" + word +
                                 "\"; keeping the default keys of " +
                                 std::string(action_name(static_cast<Action>(a))));
                bad = true;
                break;
            }
        }
        if (!bad) {
            bindings.keys_[a] = std::move(keys);
        }
    }
    return bindings;
}

}  // namespace platform
