#pragma once

// The engine's clocks. Seconds throughout.
//
// The frame step comes from the driver: a fixed 1/fps in headless runs, the measured wall-clock
// step on a desktop. Scaled values are the unscaled ones times the time scale. Inside
// physics-step hooks delta() and time() report the physics step and the physics clock.

#include <cstdint>

namespace platform {

class Time {
public:
    static constexpr float kDefaultPhysicsStep = 0.02f;
    // Scaled time one frame may hand to physics; a long stall runs at most this much.
    static constexpr float kMaxPhysicsTimePerFrame = 1.0f / 3.0f;

    float delta() const { return in_physics_step_ ? physics_step_ : delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    double time() const { return in_physics_step_ ? physics_time_ : time_; }
    double real_time() const { return real_time_; }
    std::uint64_t frame_count() const { return frame_count_; }

    float physics_step() const { return physics_step_; }
    // How far scaled time has run past the latest physics step, in steps (0..1): render poses
    // blend the last two physics steps by it.
    float physics_fraction() const;
    void set_physics_step(float seconds);

    float time_scale() const { return time_scale_; }
    // Negative values are taken as 0.
    void set_time_scale(float scale);

private:
    friend class Engine;

    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double real_time_ = 0.0;
    double physics_time_ = 0.0;
    double physics_pending_ = 0.0;
    std::uint64_t frame_count_ = 0;
    float physics_step_ = kDefaultPhysicsStep;
    float time_scale_ = 1.0f;
    bool in_physics_step_ = false;
};

}  // namespace platform
