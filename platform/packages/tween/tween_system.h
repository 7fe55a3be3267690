#pragma once

// The tween engine: values moved from where they are to a target over a duration, one step per
// frame in step 7 of the frame (engine.h).
//
// A tween takes its start value when it begins (after its delay), so it starts from wherever
// its target is by then; rotate_from is the exception, jumping to its start at once. Each step
// sets the value from the tween's own clock, scaled or unscaled time; the last step sets the
// exact final value. Tweens made during a step, from a completion callback, take their first
// step in the next frame. Several tweens of one value each set it in turn, in the order they
// were made, so the later one decides.
//
// Targets: moves, turns, scales, anchored moves and shakes belong to the scene object (the
// transform and the rect transform of a UI object are one target, as kill sees them); fades,
// fills and scrolls belong to their component. A tween whose target is destroyed ends quietly:
// no final value, no callback. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/slot_pool.h"
#include "platform/packages/tween/ease.h"
#include "platform/packages/tween/loop_type.h"
#include "platform/packages/tween/tween.h"

namespace platform {

class Component;
class Engine;
class Graphic;
class Image;
class Random;
class RectTransform;
class SceneObject;
class ScrollView;

enum class RotateMode {
    // Each Euler angle takes the shorter way round, at most half a turn: 350 to 10 turns +20.
    kShortest,
    // The angles as given: 350 to 10 turns -340, 0 to 720 turns twice.
    kAsGiven,
};

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    // Durations in seconds; 0 or less sets the final value at the first step and completes,
    // except that an endless tween keeps setting it until it is killed.

    // World position. A UI object is placed by its rect transform, not its Transform position:
    // move it with move_local or move_anchored.
    Tween move(SceneObject& object, Vec3 to, float duration);
    // Local position; for a UI object its rect transform's (rect_transform.h).
    Tween move_local(SceneObject& object, Vec3 to, float duration);
    Tween move_anchored(RectTransform& rect, Vec2 to, float duration);
    // World Euler angles, degrees.
    Tween rotate(SceneObject& object, Vec3 to, float duration,
                 RotateMode mode = RotateMode::kShortest);
    Tween rotate_local(SceneObject& object, Vec3 to, float duration,
                       RotateMode mode = RotateMode::kShortest);
    // Sets the world Euler angles to `from` at once and turns back to the angles the object had.
    Tween rotate_from(SceneObject& object, Vec3 from, float duration,
                      RotateMode mode = RotateMode::kShortest);
    // Local scale.
    Tween scale(SceneObject& object, Vec3 to, float duration);
    // Shakes the anchored position about where it is when the shake begins and comes back to
    // it: `vibrato` turns a second (at least 2 in all), each up to `strength` canvas units from
    // the rest point, each heading away from the last one's direction by half a turn plus or
    // minus up to `randomness` degrees (0..180), the distance falling to 0 by the end with
    // `fade_out`. Directions come from engine.random() when the shake begins.
    Tween shake_anchored(RectTransform& rect, float duration, float strength, int vibrato = 10,
                         float randomness = 90.0f, bool fade_out = true);
    // The colour's alpha of an image or a text.
    Tween fade(Graphic& graphic, float to, float duration);
    Tween fill(Image& image, float to, float duration);
    Tween scroll_horizontal(ScrollView& view, float to, float duration);
    Tween scroll_vertical(ScrollView& view, float to, float duration);

    // Stops every tween of the target (see Tween::kill for `complete`) and returns how many. A
    // rect transform stands for its object.
    int kill(SceneObject& object, bool complete = false);
    int kill(Component& target, bool complete = false);
    std::size_t active_count() const;

    void animate(Engine& engine) override;

    // A step of the tween's progress: the start values are taken, then the value set at eased
    // progress t (0 the start, 1 the end; overshooting curves go past). Either returns false
    // once the target has gone. Public for the implementations in the source file.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual bool start(Random& random) = 0;
        virtual bool apply(float t, bool snapping) = 0;
    };

private:
    friend class Tween;

    struct Record {
        bool started = false;
        bool unscaled = false;
        bool snapping = false;
        Handle<Tracked> target;
        std::unique_ptr<Driver> driver;
        float duration = 0.0f;
        double delay_left = 0.0;
        double elapsed = 0.0;
        int loops = 1;
        LoopType loop_type = LoopType::kRestart;
        Ease ease = Ease::kLinear;
        std::function<void()> on_complete;
    };

    Tween add(Tracked& target, std::unique_ptr<Driver> driver, float duration);
    Record* find(std::uint32_t index, std::uint32_t generation);
    const Record* find(std::uint32_t index, std::uint32_t generation) const;
    void advance(std::uint32_t index, double seconds);
    // Sets the final value and calls the callback.
    void complete(std::uint32_t index);
    // Ends the tween without touching its value; its slot is reused after the next sweep.
    void end(std::uint32_t index);
    int kill_where(const Handle<Tracked>& target, bool complete);
    void sweep();

    Engine& engine_;
    // An ended tween's slot is only retired, and recycled by the sweep, so that a slot in
    // `order_` never comes back to life during a walk of it.
    SlotPool<Record> records_;
    // Live tweens in the order they were made; ended ones are swept out after each frame's step.
    std::vector<std::uint32_t> order_;
};

// Adds the tween system to the engine, once; returns it.
TweenSystem& install_tweens(Engine& engine);
// The installed tween system. Throws std::logic_error, saying to call install_tweens, when the
// engine has none.
TweenSystem& tweens(Engine& engine);

}  // namespace platform
