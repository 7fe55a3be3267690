/*
 * Turns key and axis changes queued between frames into one snapshot per frame, and maps key and
 * axis names to their enum values and back. Setting an axis or tapping a key changes only queued
 * state; sample() publishes it and works out which keys went down or up. A tap therefore needs two
 * samples, one for the press and one for the release.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace platform {

namespace {

// A name's position is its Key value, so the order must match the enum; the assert below catches
// only a differing count.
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

}  // namespace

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

void Input::set_axis(Axis a, float value) {
    // Steer -3 becomes -1, while throttle -3 becomes 0.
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
    // Empties the queue before the releases below are added for the next frame.
    changes.swap(queued_);
    for (const Change& c : changes) {
        const std::size_t i = index(c.key);
        // Only a real change of state sets a flag, so a repeated press while held does nothing.
        // Down then up within one frame sets both flags and leaves the key not held.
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
}

}  // namespace platform
