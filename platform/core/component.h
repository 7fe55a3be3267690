#pragma once

// The base of every component: a piece of behaviour attached to a scene object.
//
// Lifecycle, all on the main thread (see engine.h for where each sits in a frame):
//   on_create       once, the first time the object is active in the hierarchy (immediately
//                   for a component added to an active object; never for one whose object
//                   stays inactive). Called whether or not the component is enabled.
//   on_enable       each time the component becomes enabled on an object active in the
//                   hierarchy; on_disable when that stops (disabled, deactivated, destroyed).
//   on_first_frame  once, before the component's first physics-step or frame hook, while it
//                   is enabled.
//   on_frame / on_after_frame / on_physics_step / on_gui   while enabled, each frame (or step).
//   on_trigger_* / on_collision_*   contact hooks, dispatched by the physics system after each
//                   step to every created component of both objects; the object must be active.
//   on_destroy      once, when the component or its object is destroyed, if on_create ran.
// Only components whose class overrides a per-frame hook are put on that hook's list.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scheduler.h"
#include "platform/core/sequence.h"

namespace platform {

class Engine;
class SceneObject;
class Transform;
struct ComponentType;

// What a contact hook learns about the other side.
struct Collision {
    SceneObject* other = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 relative_velocity;
};

enum HookBit : std::uint32_t {
    kHookFirstFrame = 1u << 0,
    kHookFrame = 1u << 1,
    kHookAfterFrame = 1u << 2,
    kHookPhysicsStep = 1u << 3,
    kHookGui = 1u << 4,
};

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    // The registered type name, or the C++ type name for an unregistered component.
    std::string type_name() const;
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy: its hooks are being called.
    bool is_active_and_enabled() const { return live_; }

    // Runs `sequence` at once up to its first wait, then from the scheduler. The sequence is
    // owned by this component: it ends when the component's object is deactivated or
    // destroyed, or when the component is destroyed. Starting on an inactive object does
    // nothing and returns an empty id.
    SequenceId start_sequence(Sequence sequence);
    void stop_sequence(SequenceId id);
    void stop_all_sequences();

    // Calls `action` after `seconds` of scaled time, and again every `repeat_seconds` when that
    // is positive. Delayed calls survive deactivation of the object and end with the
    // component.
    void invoke_after(float seconds, std::function<void()> action, float repeat_seconds = 0.0f);
    void cancel_invokes();

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_first_frame() {}
    virtual void on_frame() {}
    virtual void on_after_frame() {}
    virtual void on_physics_step() {}
    virtual void on_trigger_enter(SceneObject& /*other*/) {}
    virtual void on_trigger_stay(SceneObject& /*other*/) {}
    virtual void on_trigger_exit(SceneObject& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_collision_exit(const Collision& /*collision*/) {}
    virtual void on_gui() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Scheduler;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    // Position in each per-hook list of the engine, or kNotListed.
    static constexpr std::uint32_t kNotListed = 0xffffffffu;
    std::uint32_t list_index_[5] = {kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
    std::vector<SequenceId> sequences_;
};

// The per-frame hooks a component class overrides. `decltype(&T::on_frame)` names the class in
// which the hook was last declared, so a hook inherited unchanged from Component is detected.
template <typename T>
constexpr std::uint32_t hooks_of() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t mask = 0;
    if (!std::is_same_v<decltype(&T::on_first_frame), void (Component::*)()>)
        mask |= kHookFirstFrame;
    if (!std::is_same_v<decltype(&T::on_frame), void (Component::*)()>)
        mask |= kHookFrame;
    if (!std::is_same_v<decltype(&T::on_after_frame), void (Component::*)()>)
        mask |= kHookAfterFrame;
    if (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>)
        mask |= kHookPhysicsStep;
    if (!std::is_same_v<decltype(&T::on_gui), void (Component::*)()>)
        mask |= kHookGui;
    return mask;
}

}  // namespace platform
