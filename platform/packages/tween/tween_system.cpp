/*
 * Moves values of scene objects and components toward targets over time. The factory methods wrap
 * a target in a Driver and hand it to add(), which stores a record and returns a handle; animate()
 * then calls advance() on the live records in the order they were made. advance() spends the
 * delay, lets the driver take its start, and turns elapsed time into a cycle and an eased progress
 * to apply; complete() sets the end value and runs the callback. Ended records stay retired until
 * sweep() recycles them, so a walk over `order_` can go on while callbacks make or kill tweens.
 */
#include "platform/packages/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {

namespace {

// std::lerp gives exactly `b` at t = 1, which is what lets a tween end on its target.
float mix(float a, float b, float t) {
    return std::lerp(a, b, t);
}
Vec2 mix(Vec2 a, Vec2 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}
Vec3 mix(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

// Single numbers such as alpha and fill pass through unrounded: rounding would turn a fade from 0
// to 1 into one jump at 0.5.
float snap(float v) {
    return v;
}
Vec2 snap(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}
Vec3 snap(Vec3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

// Tweens one value of type V through a getter and a setter. An empty result from the getter and
// false from the setter both mean the target is gone; start() and apply() pass that on as false,
// and the tween ends.
template <typename V>
class PropertyDriver final : public TweenSystem::Driver {
public:
    using Getter = std::function<std::optional<V>()>;
    using Setter = std::function<bool(V)>;

    PropertyDriver(Getter get, Setter set, V to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}

    bool start(Random& /*random*/) override {
        const std::optional<V> now = get_();
        if (!now.has_value()) {
            return false;
        }
        from_ = *now;
        return true;
    }
    bool apply(float t, bool snapping) override {
        // Back and elastic curves send t outside 0..1, so v can pass the end: from 0 to 10, t =
        // 1.1 gives 11. Rounding comes after mixing, so the stored ends keep their fractions.
        const V v = mix(from_, to_, t);
        return set_(snapping ? snap(v) : v);
    }

private:
    Getter get_;
    Setter set_;
    V from_{};
    V to_;
};

template <typename V>
std::unique_ptr<TweenSystem::Driver> property(typename PropertyDriver<V>::Getter get,
                                              typename PropertyDriver<V>::Setter set, V to) {
    return std::make_unique<PropertyDriver<V>>(std::move(get), std::move(set), to);
}

// `world` picks the space here and in set_euler(). A driver must use the same one for both, or its
// start and its steps would be angles in different frames.
Vec3 euler_of(const SceneObject& object, bool world) {
    return world ? object.transform().euler_angles() : object.transform().local_euler_angles();
}

void set_euler(SceneObject& object, bool world, Vec3 degrees) {
    if (world) {
        object.transform().set_euler_angles(degrees);
    } else {
        object.transform().set_local_euler_angles(degrees);
    }
}

// Mixes Euler angles number by number rather than blending orientations, so a turn can run past
// 360 degrees and make several rounds.
class RotationDriver final : public TweenSystem::Driver {
public:
    RotationDriver(SceneObject& object, bool world, RotateMode mode, Vec3 to)
        : object_(&object), world_(world), mode_(mode), to_(to) {}
    // Turns from `from` to the angles the object has now, starting at once.
    static std::unique_ptr<RotationDriver> from(SceneObject& object, bool world, RotateMode mode,
                                                Vec3 from) {
        // The present angles are read as the end value before set_euler() turns the object; the
        // other way round, start and end would be the same.
        auto driver =
            std::make_unique<RotationDriver>(object, world, mode, euler_of(object, world));
        driver->from_ = from;
        driver->from_given_ = true;
        set_euler(object, world, from);
        return driver;
    }

    bool start(Random& /*random*/) override {
        SceneObject* object = object_.get();
        if (object == nullptr) {
            return false;
        }
        // A start given through from() is kept, even if something else has turned the object
        // during the delay.
        if (!from_given_) {
            from_ = euler_of(*object, world_);
        }
        // Replaces the end angle by the equivalent one nearest the start, so plain mixing goes the
        // short way. From 10 to 350 the difference is -20, so `to_` becomes -10, and a forward
        // cycle ends by setting -10 rather than 350.
        if (mode_ == RotateMode::kShortest) {
            to_ = {from_.x + delta_angle(from_.x, to_.x), from_.y + delta_angle(from_.y, to_.y),
                   from_.z + delta_angle(from_.z, to_.z)};
        }
        return true;
    }
    bool apply(float t, bool snapping) override {
        SceneObject* object = object_.get();
        if (object == nullptr) {
            return false;
        }
        const Vec3 v = mix(from_, to_, t);
        set_euler(*object, world_, snapping ? snap(v) : v);
        return true;
    }

private:
    Handle<SceneObject> object_;
    bool world_;
    RotateMode mode_;
    Vec3 from_;
    Vec3 to_;
    bool from_given_ = false;
};

// Moves a rect along straight legs between random points around its rest position. The points are
// drawn once in start(), so apply() depends on t alone: repeated cycles replay the same path and
// backward ones retrace it.
class ShakeDriver final : public TweenSystem::Driver {
public:
    ShakeDriver(RectTransform& rect, float duration, float strength, int vibrato, float randomness,
                bool fade_out)
        : rect_(&rect),
          duration_(duration),
          strength_(strength),
          vibrato_(vibrato),
          randomness_(std::clamp(randomness, 0.0f, 180.0f)),
          fade_out_(fade_out) {}

    bool start(Random& random) override {
        RectTransform* rect = rect_.get();
        if (rect == nullptr) {
            return false;
        }
        // Steps add their offset to this fixed point, not to the current position, so they don't
        // pile up and an offset of 0 leads exactly back.
        origin_ = rect->anchored_position();
        // 10 turns a second for 0.7 s is 6.9999999 in floating point: 7 legs are meant.
        const double wanted = std::floor(static_cast<double>(vibrato_) * duration_ + 1e-4);
        // Two legs are the least that leave a turning point between the two ends at rest, and a
        // shake of no length gets them too. The upper bound limits the table when the duration or
        // `vibrato_` is huge.
        const int legs = static_cast<int>(std::clamp(wanted, 2.0, 10000.0));
        offsets_.assign(static_cast<std::size_t>(legs) + 1, Vec2{});
        float heading = random.range(0.0f, 360.0f);
        for (int i = 1; i < legs; ++i) {
            if (i > 1) {
                // Turns roughly back: with a randomness of 90, a heading of 30 becomes something
                // from 120 to 300. The sum may grow past 360, which makes no difference to sine
                // and cosine.
                heading += 180.0f + random.range(-randomness_, randomness_);
            }
            // With 7 legs and fading, the first turning point lies at 6/7 of the strength and the
            // last at 1/7.
            const float reach =
                fade_out_ ? strength_ * static_cast<float>(legs - i) / static_cast<float>(legs)
                          : strength_;
            offsets_[static_cast<std::size_t>(i)] = {reach * std::cos(heading * kDegToRad),
                                                     reach * std::sin(heading * kDegToRad)};
        }
        return true;
    }
    bool apply(float t, bool snapping) override {
        RectTransform* rect = rect_.get();
        if (rect == nullptr) {
            return false;
        }
        // Relies on start() having filled the table; on an empty one, size() - 1 would wrap round
        // to a huge number.
        const auto legs = static_cast<float>(offsets_.size() - 1);
        // The clamp keeps overshooting curves from indexing outside the table.
        const float along = std::clamp(t, 0.0f, 1.0f) * legs;
        // With 7 legs, t = 0.5 gives 3.5, halfway between points 3 and 4. At t = 1 it gives 7, but
        // the leg is held at 6, so i + 1 is still the last point and is reached in full.
        const float leg = std::min(std::floor(along), legs - 1.0f);
        const auto i = static_cast<std::size_t>(leg);
        const Vec2 v = origin_ + mix(offsets_[i], offsets_[i + 1], along - leg);
        rect->set_anchored_position(snapping ? snap(v) : v);
        return true;
    }

private:
    Handle<RectTransform> rect_;
    float duration_;
    float strength_;
    int vibrato_;
    float randomness_;
    bool fade_out_;
    Vec2 origin_;
    // From the rest point: the first and the last are 0.
    std::vector<Vec2> offsets_;
};

// Negative and NaN durations both fail the comparison and become 0, which advance() handles
// without dividing by it.
float checked_duration(float seconds) {
    return seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

// --- Tween ------------------------------------------------------------------------------------

Tween& Tween::ease(Ease ease) {
    // A default-made handle has no system, and find() gives null for an ended tween. In both cases
    // the setting is dropped and the chain goes on; the other setters work the same way.
    if (system_ != nullptr) {
        if (auto* r = system_->find(index_, generation_)) {
            r->ease = ease;
        }
    }
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (system_ != nullptr) {
        // advance() stops reading `delay_left` once the tween has started, so a late call is
        // dropped. A second call before that replaces the remaining delay instead of adding to it.
        if (auto* r = system_->find(index_, generation_); r != nullptr && !r->started) {
            r->delay_left = seconds > 0.0f ? seconds : 0.0;
        }
    }
    return *this;
}

Tween& Tween::loops(int count, LoopType type) {
    if (system_ != nullptr) {
        if (auto* r = system_->find(index_, generation_)) {
            // The count is held against time already played: a tween of 1 s that has run for 2.5 s
            // and is now given 2 loops completes at its next step.
            r->loops = count < -1 ? -1 : (count == 0 ? 1 : count);
            r->loop_type = type;
        }
    }
    return *this;
}

Tween& Tween::on_complete(std::function<void()> callback) {
    if (system_ != nullptr) {
        if (auto* r = system_->find(index_, generation_)) {
            r->on_complete = std::move(callback);
        }
    }
    return *this;
}

Tween& Tween::unscaled(bool unscaled) {
    if (system_ != nullptr) {
        if (auto* r = system_->find(index_, generation_)) {
            r->unscaled = unscaled;
        }
    }
    return *this;
}

Tween& Tween::snapping(bool snapping) {
    if (system_ != nullptr) {
        if (auto* r = system_->find(index_, generation_)) {
            r->snapping = snapping;
        }
    }
    return *this;
}

bool Tween::is_active() const {
    return system_ != nullptr && system_->find(index_, generation_) != nullptr;
}

void Tween::kill(bool complete) {
    if (system_ == nullptr) {
        return;
    }
    TweenSystem::Record* r = system_->find(index_, generation_);
    if (r == nullptr) {
        return;
    }
    // An endless tween has no last cycle and so no final value to jump to. In the other case the
    // completion callback runs before this call returns.
    if (complete && r->loops != -1) {
        system_->complete(index_);
    } else {
        system_->end(index_);
    }
}

// --- TweenSystem ------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}

TweenSystem::~TweenSystem() = default;

// Appends the tween to `order_`, which fixes its place among later steps. The target's value isn't
// touched here. The generation stored in the handle tells this tween from a later one that reuses
// its slot.
Tween TweenSystem::add(Tracked& target, std::unique_ptr<Driver> driver, float duration) {
    Record r;
    r.target = Handle<Tracked>(&target);
    r.driver = std::move(driver);
    r.duration = checked_duration(duration);
    const std::uint32_t index = records_.acquire(std::move(r));
    order_.push_back(index);
    return Tween(*this, index, records_.generation(index));
}

TweenSystem::Record* TweenSystem::find(std::uint32_t index, std::uint32_t generation) {
    return records_.find(index, generation);
}

const TweenSystem::Record* TweenSystem::find(std::uint32_t index, std::uint32_t generation) const {
    return records_.find(index, generation);
}

// The lambdas outlive this call, so they hold a Handle rather than the reference: once the object
// is destroyed, get() gives null and the tween ends. The other factories built on property() do
// the same.
Tween TweenSystem::move(SceneObject& object, Vec3 to, float duration) {
    const Handle<SceneObject> h(&object);
    return add(object,
               property<Vec3>(
                   [h]() -> std::optional<Vec3> {
                       if (SceneObject* o = h.get()) {
                           return o->transform().position();
                       }
                       return std::nullopt;
                   },
                   [h](Vec3 v) {
                       SceneObject* o = h.get();
                       if (o != nullptr) {
                           o->transform().set_position(v);
                       }
                       return o != nullptr;
                   },
                   to),
               duration);
}

Tween TweenSystem::move_local(SceneObject& object, Vec3 to, float duration) {
    const Handle<SceneObject> h(&object);
    return add(object,
               property<Vec3>(
                   [h]() -> std::optional<Vec3> {
                       SceneObject* o = h.get();
                       if (o == nullptr) {
                           return std::nullopt;
                       }
                       // The getter and the setter make the same choice between rect transform and
                       // transform; if they differed, the start value would be in other
                       // coordinates than the steps.
                       if (const auto* rt = o->get_component<RectTransform>()) {
                           return rt->local_position();
                       }
                       return o->transform().local_position();
                   },
                   [h](Vec3 v) {
                       SceneObject* o = h.get();
                       if (o == nullptr) {
                           return false;
                       }
                       if (auto* rt = o->get_component<RectTransform>()) {
                           rt->set_local_position(v);
                       } else {
                           o->transform().set_local_position(v);
                       }
                       return true;
                   },
                   to),
               duration);
}

// Filed under the scene object, so kill() finds it by object or by rect. The driver watches the
// rect transform itself, so the tween also ends if just that component goes.
Tween TweenSystem::move_anchored(RectTransform& rect, Vec2 to, float duration) {
    const Handle<RectTransform> h(&rect);
    return add(rect.object(),
               property<Vec2>(
                   [h]() -> std::optional<Vec2> {
                       if (const RectTransform* r = h.get()) {
                           return r->anchored_position();
                       }
                       return std::nullopt;
                   },
                   [h](Vec2 v) {
                       RectTransform* r = h.get();
                       if (r != nullptr) {
                           r->set_anchored_position(v);
                       }
                       return r != nullptr;
                   },
                   to),
               duration);
}

Tween TweenSystem::rotate(SceneObject& object, Vec3 to, float duration, RotateMode mode) {
    return add(object, std::make_unique<RotationDriver>(object, true, mode, to), duration);
}

Tween TweenSystem::rotate_local(SceneObject& object, Vec3 to, float duration, RotateMode mode) {
    return add(object, std::make_unique<RotationDriver>(object, false, mode, to), duration);
}

// The object is turned to `from` while the arguments are built, before the tween exists. A delay
// set on the returned handle therefore holds it at that angle until the turn begins.
Tween TweenSystem::rotate_from(SceneObject& object, Vec3 from, float duration, RotateMode mode) {
    return add(object, RotationDriver::from(object, true, mode, from), duration);
}

Tween TweenSystem::scale(SceneObject& object, Vec3 to, float duration) {
    const Handle<SceneObject> h(&object);
    return add(object,
               property<Vec3>(
                   [h]() -> std::optional<Vec3> {
                       if (SceneObject* o = h.get()) {
                           return o->transform().local_scale();
                       }
                       return std::nullopt;
                   },
                   [h](Vec3 v) {
                       SceneObject* o = h.get();
                       if (o != nullptr) {
                           o->transform().set_local_scale(v);
                       }
                       return o != nullptr;
                   },
                   to),
               duration);
}

Tween TweenSystem::shake_anchored(RectTransform& rect, float duration, float strength, int vibrato,
                                  float randomness, bool fade_out) {
    // The driver counts its legs from the same length that add() gives the clock; with two
    // different lengths, `vibrato` would no longer mean turns per second.
    const float length = checked_duration(duration);
    return add(rect.object(),
               std::make_unique<ShakeDriver>(rect, length, strength, vibrato, randomness, fade_out),
               length);
}

// Filed under the graphic, not its scene object: kill() with the object leaves the fade running,
// kill() with the graphic stops it.
Tween TweenSystem::fade(Graphic& graphic, float to, float duration) {
    const Handle<Graphic> h(&graphic);
    return add(graphic,
               property<float>(
                   [h]() -> std::optional<float> {
                       if (const Graphic* g = h.get()) {
                           return g->alpha();
                       }
                       return std::nullopt;
                   },
                   [h](float v) {
                       Graphic* g = h.get();
                       if (g != nullptr) {
                           g->set_alpha(v);
                       }
                       return g != nullptr;
                   },
                   to),
               duration);
}

Tween TweenSystem::fill(Image& image, float to, float duration) {
    const Handle<Image> h(&image);
    return add(image,
               property<float>(
                   [h]() -> std::optional<float> {
                       if (const Image* i = h.get()) {
                           return i->fill_amount();
                       }
                       return std::nullopt;
                   },
                   [h](float v) {
                       Image* i = h.get();
                       if (i != nullptr) {
                           i->set_fill_amount(v);
                       }
                       return i != nullptr;
                   },
                   to),
               duration);
}

Tween TweenSystem::scroll_horizontal(ScrollView& view, float to, float duration) {
    const Handle<ScrollView> h(&view);
    return add(view,
               property<float>(
                   [h]() -> std::optional<float> {
                       if (const ScrollView* s = h.get()) {
                           return s->horizontal_normalized_position();
                       }
                       return std::nullopt;
                   },
                   [h](float v) {
                       ScrollView* s = h.get();
                       if (s != nullptr) {
                           s->set_horizontal_normalized_position(v);
                       }
                       return s != nullptr;
                   },
                   to),
               duration);
}

// Shares its target with scroll_horizontal(), so one kill() of the view stops both directions.
Tween TweenSystem::scroll_vertical(ScrollView& view, float to, float duration) {
    const Handle<ScrollView> h(&view);
    return add(view,
               property<float>(
                   [h]() -> std::optional<float> {
                       if (const ScrollView* s = h.get()) {
                           return s->vertical_normalized_position();
                       }
                       return std::nullopt;
                   },
                   [h](float v) {
                       ScrollView* s = h.get();
                       if (s != nullptr) {
                           s->set_vertical_normalized_position(v);
                       }
                       return s != nullptr;
                   },
                   to),
               duration);
}

// Drops the callback at once, along with whatever it captured, but leaves the driver alone: a
// listener may get here from inside that driver's own apply().
void TweenSystem::end(std::uint32_t index) {
    records_[index].on_complete = nullptr;
    records_.retire(index);
}

void TweenSystem::complete(std::uint32_t index) {
    Record& r = records_[index];
    // A tween killed during its delay skips the rest of it but still needs start(): before that, a
    // shake has no points and a shortest turn has no adjusted end angle.
    if (!r.started) {
        if (!r.target.get() || !r.driver->start(engine_.random())) {
            end(index);
            return;
        }
        r.started = true;
    }
    // With yoyo, 2 loops go out and back and end at progress 0, while 3 end at 1. Progress is
    // passed without ease_value(), since the curves leave 0 and 1 unchanged.
    const bool ends_backwards = r.loop_type == LoopType::kYoyo && r.loops > 0 && r.loops % 2 == 0;
    const bool applied = r.driver->apply(ends_backwards ? 0.0f : 1.0f, r.snapping);
    // Setting the value may run listeners that make tweens (moving the records) or kill this one.
    if (!records_.live(index)) {
        return;
    }
    // Taken before end() clears it, and looked up afresh because `r` may no longer point at the
    // record. If apply() failed, the target is gone and the callback is dropped.
    std::function<void()> callback = applied ? std::move(records_[index].on_complete) : nullptr;
    // Ending first means the callback sees an inactive tween, and a kill() from inside it can't
    // complete the tween a second time.
    end(index);
    if (!callback) {
        return;
    }
    // Exceptions stop here, so a throwing callback doesn't break off the walk in animate() or
    // kill_where() that led to it.
    try {
        callback();
    } catch (const std::exception& e) {
        detail::EngineAccess::report_exception(engine_, nullptr, "tween completion", e.what());
    } catch (...) {
        detail::EngineAccess::report_exception(engine_, nullptr, "tween completion",
                                               "an exception of unknown type");
    }
}

void TweenSystem::advance(std::uint32_t index, double seconds) {
    Record& r = records_[index];
    // Checked before the delay, so a tween still waiting also ends at the first step after its
    // target is destroyed.
    if (!r.target.get()) {
        end(index);
        return;
    }
    if (!r.started) {
        if (r.delay_left > seconds) {
            r.delay_left -= seconds;
            return;
        }
        // What is left of the frame after the delay counts as playing time: with 0.1 s to wait and
        // a step of 0.25 s, the tween begins with 0.15 s elapsed.
        seconds -= r.delay_left;
        r.delay_left = 0.0;
        if (!r.driver->start(engine_.random())) {
            end(index);
            return;
        }
        r.started = true;
    }
    r.elapsed += seconds;
    const double duration = r.duration;
    if (duration <= 0.0 && r.loops == -1) {
        // Endless and of no length: it holds its end value and never completes.
        if (!r.driver->apply(1.0f, r.snapping) && records_.live(index)) {
            end(index);
        }
        return;
    }
    // Testing for no length first also keeps a duration of 0 away from the divisions below. Time
    // beyond the last cycle is dropped, as complete() sets the end value itself.
    if (duration <= 0.0 || (r.loops > 0 && r.elapsed >= duration * r.loops)) {
        complete(index);
        return;
    }
    // With a duration of 0.5 and 1.25 s elapsed, 2 cycles are done and progress is 0.5. Working
    // from the total time keeps the overrun of one cycle as the beginning of the next.
    const double cycles = std::floor(r.elapsed / duration);
    const auto progress = static_cast<float>((r.elapsed - cycles * duration) / duration);
    // Odd cycles run backwards: at 0.7 s of a 0.5 s yoyo, 1 cycle is done, progress is 0.4 and the
    // curve is read at 0.6. Flipping before easing retraces the forward motion exactly.
    const bool backwards = r.loop_type == LoopType::kYoyo && std::fmod(cycles, 2.0) == 1.0;
    const bool applied =
        r.driver->apply(ease_value(r.ease, backwards ? 1.0f - progress : progress), r.snapping);
    // As in complete(): `r` may have moved, and the tween may have been killed meanwhile.
    if (!applied && records_.live(index)) {
        end(index);
    }
}

void TweenSystem::animate(Engine& engine) {
    const double scaled = engine.time().delta();
    const double unscaled = engine.time().unscaled_delta();
    // Tweens made by callbacks during this walk are appended and wait for the next frame.
    const std::size_t count = order_.size();
    // Goes by position, because `order_` may reallocate when a callback adds a tween. Liveness is
    // tested just before the step, since an earlier tween's callback may have ended this one.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        if (records_.live(index)) {
            advance(index, records_[index].unscaled ? unscaled : scaled);
        }
    }
    sweep();
}

// Recycles a retired slot in the same pass that removes its index, so a reused slot can't appear
// in `order_` twice. The remaining indices keep their order, on which the rule that the later
// tween decides depends.
void TweenSystem::sweep() {
    std::erase_if(order_, [this](std::uint32_t index) {
        if (records_.live(index)) {
            return false;
        }
        records_.recycle(index);
        return true;
    });
}

int TweenSystem::kill_where(const Handle<Tracked>& target, bool complete_them) {
    int killed = 0;
    // The count is fixed beforehand, so tweens that completion callbacks make for the same target
    // are left running and can't keep this loop going.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        if (!records_.live(index) || !(records_[index].target == target)) {
            continue;
        }
        // Counted before it is ended, so endless tweens that are merely stopped are included even
        // when completion was asked for.
        ++killed;
        if (complete_them && records_[index].loops != -1) {
            complete(index);
        } else {
            end(index);
        }
    }
    return killed;
}

int TweenSystem::kill(SceneObject& object, bool complete) {
    return kill_where(Handle<Tracked>(&object), complete);
}

int TweenSystem::kill(Component& target, bool complete) {
    // Rect tweens are filed under the object, so the search must use it too. This also stops the
    // object's moves, turns and scales.
    if (auto* rect = dynamic_cast<RectTransform*>(&target)) {
        return kill(rect->object(), complete);
    }
    return kill_where(Handle<Tracked>(&target), complete);
}

// Includes tweens still waiting out their delay, as they are live from add() on.
std::size_t TweenSystem::active_count() const {
    return records_.live_count();
}

// A repeated call returns the system already there, so existing handles and running tweens stay
// valid.
TweenSystem& install_tweens(Engine& engine) {
    if (TweenSystem* installed = engine.system<TweenSystem>()) {
        return *installed;
    }
    return engine.add_system(std::make_unique<TweenSystem>(engine));
}

// Looks the system up without creating it, so install_tweens() must have run for this engine
// first.
TweenSystem& tweens(Engine& engine) {
    if (TweenSystem* installed = engine.system<TweenSystem>()) {
        return *installed;
    }
    throw std::logic_error("no tween system in this engine: call install_tweens(engine) first");
}

}  // namespace platform
