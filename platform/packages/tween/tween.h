#pragma once

// A handle to one tween, for setting it up and for stopping it:
//
//     tweens(engine()).move_local(knob, {-1.0f, 1.0f, 0.0f}, 0.5f)
//         .ease(Ease::kOutQuad)
//         .delay(1.0f)
//         .loops(-1, LoopType::kYoyo)
//         .unscaled();
//
// Settings take effect from the tween's next step; delay only before it has started. A handle
// to a tween that has ended, or a default-made one, does nothing and reads as inactive. A handle
// must not outlive the engine.

#include <cstdint>
#include <functional>

#include "platform/packages/tween/ease.h"
#include "platform/packages/tween/loop_type.h"

namespace platform {

class TweenSystem;

class Tween {
public:
    Tween() = default;

    // Linear unless set.
    Tween& ease(Ease ease);
    // Seconds on the tween's clock before it takes its start value and begins; once only, not
    // before each loop.
    Tween& delay(float seconds);
    // `count` cycles in all (1 plays once, as by default), or -1 for endless; 0 counts as 1 and
    // anything below -1 as -1.
    Tween& loops(int count, LoopType type = LoopType::kRestart);
    // Called once the last cycle has played, after the final value is set. Never for an endless
    // tween, a tween killed without completing, or one whose target was destroyed.
    Tween& on_complete(std::function<void()> callback);
    // Runs on unscaled (real) time, so it goes on while the time scale is 0. Scaled by default.
    Tween& unscaled(bool unscaled = true);
    // Rounds positions, angles and scales to whole units; off by default.
    Tween& snapping(bool snapping = true);

    bool is_active() const;
    // Stops the tween. With `complete` a tween with an end first jumps to its final value and
    // calls its completion callback; an endless one is only stopped.
    void kill(bool complete = false);

private:
    friend class TweenSystem;
    Tween(TweenSystem& system, std::uint32_t index, std::uint32_t generation)
        : system_(&system), index_(index), generation_(generation) {}

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace platform
