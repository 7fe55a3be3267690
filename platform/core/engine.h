#pragma once

// The engine: scenes, objects, time, input, the store and the log, and the frame loop.
//
// One frame, run_frame(step), in this order:
//   1. pending scene loads take effect;
//   2. input is sampled, then systems' handle_input;
//   3. first-frame hooks of newly enabled components;
//   4. zero or more physics steps of time().physics_step() while scaled time allows, each:
//      first-frame hooks of components enabled since, physics-step hooks, then every system's
//      physics_step (simulation and contact dispatch);
//   5. first-frame hooks of components enabled since, then frame hooks;
//   6. timed sequences, then delayed calls, that are due;
//   7. systems' animate (tweens and animations);
//   8. after-frame hooks;
//   9. systems' render;
//  10. GUI hooks, then systems' gui;
//  11. deferred destruction;
//  12. scene loads asked for during this frame take effect.
// Hooks are called in the order their components were enabled. A component enabled during a
// walk of a hook list joins that list for the next walk. An exception thrown by a hook is
// logged as "exception in TYPE.HOOK on PATH: WHAT" and the frame goes on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/input.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"

namespace platform {

namespace detail {
struct EngineAccess;
}

struct EngineConfig {
    std::uint64_t seed = 1;
    // Where scene files name their prefabs and assets from.
    std::filesystem::path content_dir;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    Scheduler& scheduler() { return *scheduler_; }
    const std::filesystem::path& content_dir() const { return config_.content_dir; }

    // A memory-only store until one is set.
    KeyValueStore& store() { return *store_; }
    void set_store(std::unique_ptr<KeyValueStore> store);

    // Runs one frame of `unscaled_step` seconds (see the order above).
    void run_frame(float unscaled_step);

    // --- Objects ----------------------------------------------------------------------------

    // A new active object with no components, the last root of the current scene or the last
    // child of `parent`.
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    // A new active object as the last root of `scene`.
    SceneObject& create_object(std::string name, Scene& scene);
    // Destroys at the end of the frame (step 11). The object stays usable until then.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destroys now: hooks run at once and every handle reads empty; the memory is freed once
    // no hook of the object is running.
    void destroy_immediate(SceneObject& object);
    void destroy_immediate(Component& component);
    // Moves a root object (or the root above it) into the persistent scene.
    void keep_across_loads(SceneObject& object);

    // Active objects only, in scene order (depth first, the current scene before the
    // persistent one).
    SceneObject* find_with_tag(std::string_view tag);
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag);
    template <typename T>
    T* find_object_of_type() {
        T* found = nullptr;
        walk_active([&](SceneObject& o) {
            if (found == nullptr) {
                found = o.get_component<T>();
                if (found != nullptr && !found->is_active_and_enabled()) {
                    found = nullptr;
                }
            }
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> find_objects_of_type() {
        std::vector<T*> out;
        walk_active([&](SceneObject& o) {
            for (T* t : o.get_components<T>()) {
                if (t->is_active_and_enabled()) {
                    out.push_back(t);
                }
            }
            return true;
        });
        return out;
    }
    // A path of names from the root of the current scene, then the persistent scene; or "#ID"
    // for an id of the current scene's file. Inactive objects are found too.
    SceneObject* find(std::string_view path);

    // --- Systems ----------------------------------------------------------------------------

    template <typename T>
    T& add_system(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <typename T>
    T* system() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // Tells the systems an object was teleported.
    void notify_teleport(SceneObject& object);
    void notify_scene_unloading(Scene& scene);

    // While a hold lives, activation changes are queued and carried out in order when the last
    // hold ends. The scene loader moves every root of a file into the scene under a hold, so the
    // first hook already sees the whole file in place.
    class ActivationHold {
    public:
        explicit ActivationHold(Engine& engine) : engine_(engine) { ++engine_.activation_holds_; }
        ~ActivationHold();
        ActivationHold(const ActivationHold&) = delete;
        ActivationHold& operator=(const ActivationHold&) = delete;

    private:
        Engine& engine_;
    };

    bool in_frame() const { return in_frame_; }

private:
    friend class Component;
    friend class SceneObject;
    friend struct detail::EngineAccess;

    // Brings every component of `object`'s subtree in line with its active and enabled state.
    void reconcile(SceneObject& object);
    void reconcile(Component& component);
    void report_exception(const Component* component, std::string_view hook, std::string_view what);
    void destroy_scene_objects(Scene& scene);
    // Calls `hook` on every system; an exception is logged as "exception in TYPE.HOOK: WHAT"
    // and the next system goes on.
    template <typename Hook>
    void call_systems(std::string_view hook_name, Hook hook);
    enum ListId {
        kListFirstFrame,
        kListFrame,
        kListAfterFrame,
        kListPhysics,
        kListGui,
        kListCount
    };

    void walk_active(const std::function<bool(SceneObject&)>& visit);
    void reconcile_now(SceneObject& object);
    void reconcile_now(Component& component);
    void set_live(Component& c, bool live);
    void list_add(ListId list, Component& c);
    void list_remove(ListId list, Component& c);
    void compact(ListId list);
    template <typename Hook>
    void call_list(ListId list, std::string_view hook_name, Hook hook);
    void run_first_frames();
    void run_physics();
    void destroy_now(SceneObject& object);
    void destroy_now(Component& component);
    // What is left of destroying a component marked destroyed and disabled: its delayed calls
    // cancelled, its destroy hook if it was created, the sequences that hook started stopped,
    // its handles emptied.
    void finish_destroying(Component& component);
    void run_deferred_destruction();
    void free_graveyard();

    EngineConfig config_;
    Time time_;
    Log log_;
    Input input_;
    Random random_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    int activation_holds_ = 0;
    std::vector<std::pair<Handle<SceneObject>, Handle<Component>>> held_activations_;

    std::vector<Component*> lists_[kListCount];
    bool list_dirty_[kListCount] = {};
    int walking_ = 0;  // depth of hook walks in progress; memory is freed only at 0
    bool in_frame_ = false;

    std::vector<Handle<SceneObject>> destroy_objects_;
    std::vector<Handle<Component>> destroy_components_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_objects_;
    std::vector<std::unique_ptr<Component>> graveyard_components_;
};

}  // namespace platform
