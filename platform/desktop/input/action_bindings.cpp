#include "platform/desktop/input/action_bindings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/key_value_store.h"

namespace platform {

namespace {

struct ActionRow {
    VehicleAction action;
    std::string_view name;
    Key drives;
    std::vector<Key> keys;
    std::vector<GamepadControl> pad;
};

const std::vector<ActionRow>& table() {
    using G = GamepadControl;
    using V = VehicleAction;
    static const std::vector<ActionRow> rows = {
        {V::kThrottle, "Throttle", Key::kUp, {Key::kUp, Key::kW}, {G::kRightTrigger}},
        {V::kReverse, "Reverse", Key::kDown, {Key::kDown, Key::kS}, {G::kLeftTrigger}},
        {V::kSteerLeft, "SteerLeft", Key::kLeft, {Key::kLeft, Key::kA}, {G::kLeftStickLeft}},
        {V::kSteerRight, "SteerRight", Key::kRight, {Key::kRight, Key::kD}, {G::kLeftStickRight}},
        {V::kBrake, "Brake", Key::kDown, {Key::kSpace}, {G::kX}},
        {V::kHandbrake, "Handbrake", Key::kSpace, {Key::kLeftShift, Key::kRightShift}, {G::kY}},
        {V::kReset, "Reset", Key::kR, {Key::kR}, {G::kBack}},
        {V::kCamera, "Camera", Key::kC, {Key::kC}, {G::kRightShoulder}},
    };
    return rows;
}

// The gamepad controls of the engine's actions, in the order of Action.
const std::array<std::vector<GamepadControl>, kEngineActionCount>& engine_pads() {
    using G = GamepadControl;
    static const std::array<std::vector<GamepadControl>, kEngineActionCount> pads = {{
        {G::kA},
        {G::kB, G::kStart},
        {G::kDpadUp, G::kLeftStickUp},
        {G::kDpadDown, G::kLeftStickDown},
        {G::kDpadLeft, G::kLeftStickLeft},
        {G::kDpadRight, G::kLeftStickRight},
    }};
    return pads;
}

const ActionRow& row(VehicleAction action) {
    return table()[static_cast<std::size_t>(action)];
}

// The keys a stored value names, or nullopt with a line in `errors` when one is no key.
std::optional<std::vector<Key>> read_keys(const std::string& store_key, const std::string& value,
                                          std::string_view action,
                                          std::vector<std::string>& errors) {
    std::istringstream words(value);
    std::vector<Key> keys;
    std::string word;
    while (words >> word) {
        if (const std::optional<Key> k = key_from_name(word)) {
            keys.push_back(*k);
        } else {
            errors.push_back("input: " + store_key + " = \"" + value + "\" names no key \"" + word +
                             "\"; keeping the default keys of " + std::string(action));
            return std::nullopt;
        }
    }
    return keys;
}

}  // namespace

std::string_view vehicle_action_name(VehicleAction action) {
    return row(action).name;
}

std::optional<VehicleAction> vehicle_action_from_name(std::string_view name) {
    for (const ActionRow& r : table()) {
        if (r.name == name) {
            return r.action;
        }
    }
    return std::nullopt;
}

Key action_drives(VehicleAction action) {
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
    engine_keys_ = {};
}

std::vector<VehicleAction> ActionBindings::actions_of(Key key) const {
    std::vector<VehicleAction> out;
    for (std::size_t a = 0; a < kVehicleActionCount; ++a) {
        if (std::find(keys_[a].begin(), keys_[a].end(), key) != keys_[a].end()) {
            out.push_back(static_cast<VehicleAction>(a));
        }
    }
    return out;
}

const std::vector<GamepadControl>& ActionBindings::gamepad(Action action) const {
    return engine_pads()[static_cast<std::size_t>(action)];
}

void ActionBindings::set_keys(VehicleAction action, std::vector<Key> keys) {
    keys_[index(action)] = std::move(keys);
}

std::string ActionBindings::store_key(std::string_view action_name) {
    return "input.keys." + std::string(action_name);
}

std::string ActionBindings::key_list(const std::vector<Key>& keys) {
    std::string value;
    for (const Key k : keys) {
        value += (value.empty() ? "" : " ") + std::string(key_name(k));
    }
    return value;
}

void ActionBindings::save(KeyValueStore& store) const {
    for (std::size_t a = 0; a < kVehicleActionCount; ++a) {
        store.set_string(store_key(vehicle_action_name(static_cast<VehicleAction>(a))),
                         key_list(keys_[a]));
    }
}

ActionBindings ActionBindings::load(const KeyValueStore& store, std::vector<std::string>& errors) {
    ActionBindings bindings;
    const auto stored = [&](std::string_view name) -> std::optional<std::vector<Key>> {
        const std::string key = store_key(name);
        if (!store.has_key(key)) {
            return std::nullopt;
        }
        return read_keys(key, store.get_string(key), name, errors);
    };
    for (std::size_t a = 0; a < kVehicleActionCount; ++a) {
        if (auto keys = stored(vehicle_action_name(static_cast<VehicleAction>(a)))) {
            bindings.keys_[a] = std::move(*keys);
        }
    }
    for (std::size_t a = 0; a < kEngineActionCount; ++a) {
        bindings.engine_keys_[a] = stored(action_name(static_cast<Action>(a)));
    }
    return bindings;
}

}  // namespace platform
