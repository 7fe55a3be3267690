#pragma once

// Key input, sampled once a frame in step 2 (see engine.h).
//
// Backends and scripts queue key changes at any time on the main thread; a frame sees the
// changes queued before it began. key_down / key_up hold for exactly the frame that sampled the
// change.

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

// Names as scripts write them: "Escape", "Enter", "Space", "Up", "A", "0", "LeftShift", ...
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);
// "Throttle", "Brake", "Steer".
std::optional<Axis> axis_from_name(std::string_view name);
std::string_view axis_name(Axis axis);

class Input {
public:
    // While captured, every key reads as up to these three.
    bool key(Key k) const { return !captured_ && held_[index(k)]; }
    bool key_down(Key k) const { return !captured_ && went_down_[index(k)]; }
    bool key_up(Key k) const { return !captured_ && went_up_[index(k)]; }

    // A full-screen overlay (an ad) takes the keys from the game while it is up: sampling goes
    // on, the game reads nothing, and the overlay reads the keys through captured_key_down().
    // A key held through the capture reads as held again once it ends, without a key_down.
    void set_captured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }
    bool captured_key_down(Key k) const { return went_down_[index(k)]; }

    // Sampled with the keys: a value set now is read from the next frame on.
    float axis(Axis a) const { return axes_[axis_index(a)]; }
    // Clamped to the axis's range.
    void set_axis(Axis a, float value);

    void queue_key(Key k, bool down) { queued_.push_back({k, down}); }
    // Down in the next sampled frame, up in the one after.
    void tap_key(Key k);

    // Step 2 of a frame.
    void sample();

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t axis_index(Axis a) { return static_cast<std::size_t>(a); }
    struct Change {
        Key key;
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
};

}  // namespace platform
