/*
 * Drives the life of scene objects and their components: a fixed frame sequence, activation,
 * destruction and lookup. A component's state is settled in reconcile_now, which compares what it
 * should be with its flags, runs the create, enable or disable hook that is due and, through
 * set_live, enters it in or takes it off the per-hook lists that run_frame walks. Hooks may
 * create, disable or destroy objects in the middle of a walk, so list entries are nulled and
 * compacted later, pending work is held through handles, and destroyed objects wait in a graveyard
 * until free_graveyard.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <charconv>

#include "platform/core/component_registry.h"
#include "platform/core/detail/engine_access.h"

namespace platform {

// Members are initialised in the order the class declares them, not the order written here.
// random_ reads config_, so config_ has to be declared before it.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      store_(std::make_unique<KeyValueStore>()),
      scheduler_(std::make_unique<Scheduler>(time_, log_)),
      scenes_(std::make_unique<SceneManager>(*this)) {}

Engine::~Engine() {
    // Objects get their disable and destroy hooks while every part of the engine still exists.
    destroy_scene_objects(scenes_->current());
    // Persistent objects go after those of the current scene, so hooks of the current scene's
    // objects can still reach them.
    destroy_scene_objects(scenes_->persistent());
    // Picks up what the hooks above queued with destroy().
    run_deferred_destruction();
    // Memory is released before systems_ is cleared, so component destructors run while the
    // systems still exist.
    free_graveyard();
    systems_.clear();
}

// Takes ownership and destroys the previous store, so a reference to the old one must not be kept
// across this call.
void Engine::set_store(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}

// --- Frame ------------------------------------------------------------------------------------

void Engine::run_frame(float unscaled_step) {
    // The order of the numbered steps is the contract that components and systems rely on: input
    // before logic, logic before animation, animation before rendering, destruction after all of
    // them.
    in_frame_ = true;
    ++time_.frame_count_;
    time_.unscaled_delta_ = unscaled_step;
    // With a time scale of 0, delta_ is 0: time_ stands still and no new physics time builds up,
    // while real_time_ goes on and on_frame is still called.
    time_.delta_ = unscaled_step * time_.time_scale_;
    time_.time_ += time_.delta_;
    time_.real_time_ += unscaled_step;

    scenes_->apply_pending();  // 1
    input_.sample();           // 2
    call_systems("handle_input", [this](EngineSystem& s) { s.handle_input(*this); });
    run_first_frames();  // 3
    run_physics();       // 4
    // Components brought to life by the physics steps get their first frame here, in time for
    // on_frame below.
    run_first_frames();  // 5
    call_list(kListFrame, "on_frame", [](Component& c) { c.on_frame(); });
    scheduler_->run_due();                                                                   // 6
    call_systems("animate", [this](EngineSystem& s) { s.animate(*this); });                  // 7
    // A component enabled during on_frame that has a first-frame hook is already in this list, but
    // call_list skips it until run_first_frames has started it in the next frame.
    call_list(kListAfterFrame, "on_after_frame", [](Component& c) { c.on_after_frame(); });  // 8
    call_systems("render", [this](EngineSystem& s) { s.render(*this); });                    // 9
    call_list(kListGui, "on_gui", [](Component& c) { c.on_gui(); });                         // 10
    call_systems("gui", [this](EngineSystem& s) { s.gui(*this); });
    run_deferred_destruction();  // 11
    scenes_->apply_pending();    // 12
    // Comes after the second apply_pending so that anything destroyed while applying it is freed
    // in this frame too.
    free_graveyard();
    in_frame_ = false;
}

// Turns variable frame time into whole fixed steps and carries the remainder over. With a step of
// 0.02, nothing pending and a delta of 0.05, two steps run and 0.01 waits for the next frame. The
// cap discards time beyond kMaxPhysicsTimePerFrame, so one long frame can't demand an ever longer
// run of steps.
void Engine::run_physics() {
    const double step = time_.physics_step_;
    time_.physics_pending_ =
        std::min(time_.physics_pending_ + time_.delta_, double{Time::kMaxPhysicsTimePerFrame});
    // A little slack so that steps whose sum equals the frame time exactly are not lost to
    // rounding.
    while (time_.physics_pending_ + 1e-7 >= step) {
        time_.physics_pending_ -= step;
        time_.physics_time_ += step;
        // Repeated before each step, so that components enabled by the previous step are started
        // before their first on_physics_step.
        run_first_frames();
        time_.in_physics_step_ = true;
        call_list(kListPhysics, "on_physics_step", [](Component& c) { c.on_physics_step(); });
        call_systems("physics_step",
                     [this](EngineSystem& s) { s.physics_step(*this, time_.physics_step_); });
        time_.in_physics_step_ = false;
    }
    // The slack can let a step run slightly early: 0.01999999 pending against a step of 0.02
    // leaves -0.00000001, which is reset here.
    if (time_.physics_pending_ < 0.0) {
        time_.physics_pending_ = 0.0;
    }
}

// Calls the systems in list order; one that throws is logged and the rest still run. The size is
// read again on each pass, so a system added by a hook is called in the same walk.
template <typename Hook>
void Engine::call_systems(std::string_view hook_name, Hook hook) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        EngineSystem& system = *systems_[i];
        // Built only when something was thrown, so the usual path makes no strings. The typeid of
        // the reference gives the derived class: "platform::Foo" in "animate" becomes
        // "Foo.animate".
        const auto where = [&] {
            // The class name without its namespaces.
            std::string name = component_type_label(typeid(system));
            if (const std::size_t colons = name.rfind("::"); colons != std::string::npos) {
                name.erase(0, colons + 2);
            }
            return name + "." + std::string(hook_name);
        };
        try {
            hook(system);
        } catch (const std::exception& e) {
            report_exception(nullptr, where(), e.what());
        } catch (...) {
            report_exception(nullptr, where(), "an exception of unknown type");
        }
    }
}

template <typename Hook>
void Engine::call_list(ListId list, std::string_view hook_name, Hook hook) {
    // Components added during the walk are appended and wait for the next walk; removed ones
    // leave a null that is compacted away afterwards.
    const std::size_t count = lists_[list].size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index each time, because a hook that enables a component may grow the vector and
        // move its storage.
        Component* c = lists_[list][i];
        if (c == nullptr || (!c->started_ && list != kListFirstFrame)) {
            continue;
        }
        try {
            hook(*c);
        } catch (const std::exception& e) {
            report_exception(c, hook_name, e.what());
        }
    }
    // Waits until the walk is over, since closing gaps earlier would shift entries under the index
    // and skip some.
    compact(list);
}

// Repeats until the list is empty, so a component enabled by another's first-frame hook gets its
// own first frame within the same call.
void Engine::run_first_frames() {
    auto& list = lists_[kListFirstFrame];
    while (!list.empty()) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            if (c == nullptr) {
                continue;
            }
            // Taken off the list and marked started before the hook runs, so the hook is called
            // once even if it throws or disables and re-enables its component.
            list_remove(kListFirstFrame, *c);
            c->started_ = true;
            try {
                c->on_first_frame();
            } catch (const std::exception& e) {
                report_exception(c, "on_first_frame", e.what());
            }
        }
        compact(kListFirstFrame);
    }
}

// Appends, so hooks run in the order components went live. The stored index lets list_remove find
// the entry without a search; the component must not be in this list already.
void Engine::list_add(ListId list, Component& c) {
    c.list_index_[list] = static_cast<std::uint32_t>(lists_[list].size());
    lists_[list].push_back(&c);
}

// Leaves a null in place of the entry so that a walk in progress keeps its positions. Removing a
// component that isn't listed does nothing, which lets set_live go through all lists blindly.
void Engine::list_remove(ListId list, Component& c) {
    const std::uint32_t index = c.list_index_[list];
    if (index == Component::kNotListed) {
        return;
    }
    lists_[list][index] = nullptr;
    c.list_index_[list] = Component::kNotListed;
    list_dirty_[list] = true;
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B] and B's stored index
// goes from 2 to 1. The write position never passes the read position, so no entry is overwritten
// unread.
void Engine::compact(ListId list) {
    if (!list_dirty_[list]) {
        return;
    }
    list_dirty_[list] = false;
    auto& v = lists_[list];
    std::size_t out = 0;
    for (Component* c : v) {
        if (c != nullptr) {
            c->list_index_[list] = static_cast<std::uint32_t>(out);
            v[out++] = c;
        }
    }
    v.resize(out);
}

// --- Activation -------------------------------------------------------------------------------

Engine::ActivationHold::~ActivationHold() {
    // Holds nest; the queued activations are run when the outermost one ends.
    if (--engine_.activation_holds_ > 0) {
        return;
    }
    std::vector<std::pair<Handle<SceneObject>, Handle<Component>>> held;
    // Swapped out first, because a hook run below may open a hold of its own and append to
    // held_activations_.
    held.swap(engine_.held_activations_);
    for (const auto& [object, component] : held) {
        // Each entry has one handle set, the object's or the component's. If its target was
        // destroyed during the hold, both read empty and the entry is dropped.
        if (SceneObject* o = object.get()) {
            engine_.reconcile_now(*o);
        } else if (Component* c = component.get()) {
            engine_.reconcile_now(*c);
        }
    }
}

void Engine::reconcile(SceneObject& object) {
    if (activation_holds_ > 0) {
        held_activations_.emplace_back(&object, nullptr);
        return;
    }
    reconcile_now(object);
}

void Engine::reconcile(Component& c) {
    if (activation_holds_ > 0) {
        held_activations_.emplace_back(nullptr, &c);
        return;
    }
    reconcile_now(c);
}

// Lists the subtree first, parents before children and siblings in order, then settles each
// component. Objects that hooks add to the subtree meanwhile are not part of this pass.
void Engine::reconcile_now(SceneObject& object) {
    // Handles, so that a hook destroying part of the subtree is noticed.
    std::vector<Handle<SceneObject>> nodes;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        nodes.emplace_back(o);
        for (std::size_t i = o->children_.size(); i-- > 0;) {
            stack.push_back(o->children_[i].get());
        }
    }
    std::vector<Handle<Component>> components;
    for (const Handle<SceneObject>& node : nodes) {
        SceneObject* o = node.get();
        if (o == nullptr) {
            continue;
        }
        components.clear();
        // Copied as handles because hooks may add components to this object or remove them, which
        // would invalidate an iterator over components_.
        for (const auto& c : o->components_) {
            components.emplace_back(c.get());
        }
        for (const Handle<Component>& h : components) {
            if (Component* c = h.get()) {
                reconcile_now(*c);
            }
        }
    }
}

// Brings one component in line with its flags and its object; calling it again with nothing
// changed does nothing. Creation needs just an active object, so on_create runs for a disabled
// component too, while on_enable also needs enabled_.
void Engine::reconcile_now(Component& c) {
    SceneObject& o = *c.object_;
    const auto object_active = [&] { return !c.destroyed_ && o.active_in_hierarchy(); };
    if (!c.created_ && object_active()) {
        // Set before the hook, so a reconcile started from inside on_create doesn't run it a
        // second time.
        c.created_ = true;
        try {
            c.on_create();
        } catch (const std::exception& e) {
            report_exception(&c, "on_create", e.what());
        }
    }
    // Asked again, since on_create may have deactivated the object or destroyed the component.
    const bool active = object_active();
    // Sequences stop when the object goes inactive or the component is destroyed; clearing
    // enabled_ alone leaves them running.
    if (!active && !c.sequences_.empty()) {
        c.stop_all_sequences();
    }
    const bool want_live = active && c.enabled_;
    if (want_live != c.live_) {
        set_live(c, want_live);
    }
}

void Engine::set_live(Component& c, bool live) {
    // Set before any hook, so a nested reconcile sees the new state and doesn't repeat the change.
    c.live_ = live;
    if (live) {
        // A component disabled before its first frame leaves the list with started_ still false,
        // so it queues again here the next time it is enabled.
        if (!c.started_) {
            if (c.hooks_ & kHookFirstFrame) {
                list_add(kListFirstFrame, c);
            } else {
                // With no first-frame hook there is nothing to wait for, and call_list would
                // otherwise skip the component for good.
                c.started_ = true;
            }
        }
        if (c.hooks_ & kHookFrame)
            list_add(kListFrame, c);
        if (c.hooks_ & kHookAfterFrame)
            list_add(kListAfterFrame, c);
        if (c.hooks_ & kHookPhysicsStep)
            list_add(kListPhysics, c);
        if (c.hooks_ & kHookGui)
            list_add(kListGui, c);
        try {
            c.on_enable();
        } catch (const std::exception& e) {
            report_exception(&c, "on_enable", e.what());
        }
    } else {
        for (int list = 0; list < kListCount; ++list) {
            list_remove(static_cast<ListId>(list), c);
        }
        try {
            c.on_disable();
        } catch (const std::exception& e) {
            report_exception(&c, "on_disable", e.what());
        }
    }
}

void Engine::report_exception(const Component* component, std::string_view hook,
                              std::string_view what) {
    std::string line = "exception in ";
    if (component != nullptr) {
        line += component->type_name();
        line += '.';
        line += hook;
        line += " on ";
        line += component->object_ != nullptr ? component->object_->path() : "?";
    } else {
        // Without a component, `hook` is printed as it is; call_systems has already put the
        // system's name in it.
        line += hook;
    }
    line += ": ";
    line += what;
    log_.write(line);
}

// --- Objects ----------------------------------------------------------------------------------

SceneObject& Engine::create_object(std::string name, SceneObject* parent) {
    if (parent == nullptr) {
        return create_object(std::move(name), scenes_->current());
    }
    // An object merely queued for destruction still accepts children; they go with it, because
    // destroy_now walks the subtree as it is at that time.
    if (parent->destroyed_) {
        throw std::logic_error("cannot create " + name + " under destroyed object " +
                               parent->path());
    }
    auto object = std::make_unique<SceneObject>(*this, *parent->scene_, std::move(name));
    SceneObject& ref = *object;
    ref.parent_ = parent;
    parent->children_.push_back(std::move(object));
    return ref;
}

SceneObject& Engine::create_object(std::string name, Scene& scene) {
    auto object = std::make_unique<SceneObject>(*this, scene, std::move(name));
    SceneObject& ref = *object;
    scene.roots_.push_back(std::move(object));
    return ref;
}

// Queues the object for run_deferred_destruction; until then it stays active and its hooks still
// run. The pending flag keeps it from being queued twice.
void Engine::destroy(SceneObject& object) {
    if (!object.destroy_pending_ && !object.destroyed_) {
        object.destroy_pending_ = true;
        destroy_objects_.emplace_back(&object);
    }
}

// Has no pending flag, so a component may be queued twice; the second entry is harmless because
// destroy_now returns at once for a destroyed one.
void Engine::destroy(Component& component) {
    if (!component.destroyed_) {
        destroy_components_.emplace_back(&component);
    }
}

// Runs the disable and destroy hooks before returning, but the memory stays in the graveyard, so a
// hook that destroys its own object can still finish.
void Engine::destroy_immediate(SceneObject& object) {
    destroy_now(object);
}

void Engine::destroy_immediate(Component& component) {
    destroy_now(component);
}

void Engine::finish_destroying(Component& c) {
    scheduler_->cancel_invokes(c);
    // A component whose object was never active had no on_create and so gets no on_destroy.
    if (c.created_) {
        try {
            c.on_destroy();
        } catch (const std::exception& e) {
            report_exception(&c, "on_destroy", e.what());
        }
    }
    c.stop_all_sequences();  // any the destroy hook started
    c.retire();
}

void Engine::destroy_now(Component& c) {
    if (c.destroyed_) {
        return;
    }
    // Set first: it turns a nested destroy of the same component into a no-op and makes
    // reconcile_now see it as inactive.
    c.destroyed_ = true;
    reconcile_now(c);  // disable hook, sequences stopped
    finish_destroying(c);
    SceneObject& o = *c.object_;
    // Searched for after the hooks, as they may have changed components_ and moved its position.
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it) {
        if (it->get() == &c) {
            graveyard_components_.push_back(std::move(*it));
            o.components_.erase(it);
            break;
        }
    }
}

void Engine::destroy_now(SceneObject& object) {
    if (object.destroyed_) {
        return;
    }
    object.destroyed_ = true;
    reconcile_now(object);  // every component of the subtree: disable hooks, sequences stopped
    // Destroy hooks, parents first; handles read empty from here on.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Already destroyed when, for example, its own on_destroy asked for this object to be
            // destroyed; its hook must not run twice.
            if (c.destroyed_) {
                continue;
            }
            c.destroyed_ = true;
            finish_destroying(c);
        }
        o->retire();
        // Stacked after this object's hooks have run, so the walk uses the children that exist by
        // then.
        for (std::size_t i = o->children_.size(); i-- > 0;) {
            stack.push_back(o->children_[i].get());
        }
    }
    // Children are owned by their parents, so this one entry keeps the whole subtree in memory.
    graveyard_objects_.push_back(object.detach_from_parent());
}

void Engine::run_deferred_destruction() {
    // Destroy hooks may ask for more destruction; keep going until nothing is left.
    while (!destroy_components_.empty() || !destroy_objects_.empty()) {
        // Swapped out because destroy hooks append to the member vector while this batch is being
        // walked.
        std::vector<Handle<Component>> components;
        components.swap(destroy_components_);
        for (const Handle<Component>& h : components) {
            if (Component* c = h.get()) {
                destroy_now(*c);
            }
        }
        std::vector<Handle<SceneObject>> objects;
        objects.swap(destroy_objects_);
        for (const Handle<SceneObject>& h : objects) {
            if (SceneObject* o = h.get()) {
                destroy_now(*o);
            }
        }
    }
}

// Must run when no hook or list walk is under way, since those may still hold plain pointers to
// what is freed here.
void Engine::free_graveyard() {
    graveyard_components_.clear();
    graveyard_objects_.clear();
}

void Engine::destroy_scene_objects(Scene& scene) {
    // Looks at the last root afresh each time instead of iterating, since hooks may add or destroy
    // roots; a root created by a destroy hook is destroyed as well.
    while (!scene.roots_.empty()) {
        destroy_now(*scene.roots_.back());
    }
}

// Moves the whole tree that contains `object`, not just the object, because scenes own roots. No
// hooks run: the objects stay as active as they were.
void Engine::keep_across_loads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    Scene& persistent = scenes_->persistent();
    if (root->scene_ == &persistent || root->destroyed_) {
        return;
    }
    std::unique_ptr<SceneObject> owned = root->detach_from_parent();
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Children take their scene from their parent when created, so each node's own pointer has
        // to be changed.
        o->scene_ = &persistent;
        for (const auto& c : o->children_) {
            stack.push_back(c.get());
        }
    }
    persistent.roots_.push_back(std::move(owned));
}

// --- Finding ----------------------------------------------------------------------------------

void Engine::walk_active(const std::function<bool(SceneObject&)>& visit) {
    for (Scene* scene : {&scenes_->current(), &scenes_->persistent()}) {
        std::vector<SceneObject*> stack;
        for (std::size_t i = scene->roots_.size(); i-- > 0;) {
            stack.push_back(scene->roots_[i].get());
        }
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->active_self_ || o->destroyed_) {
                continue;  // an inactive object hides its subtree
            }
            if (!visit(*o)) {
                return;
            }
            for (std::size_t i = o->children_.size(); i-- > 0;) {
                stack.push_back(o->children_[i].get());
            }
        }
    }
}

SceneObject* Engine::find_with_tag(std::string_view tag) {
    SceneObject* found = nullptr;
    walk_active([&](SceneObject& o) {
        if (o.tag_ == tag) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<SceneObject*> Engine::find_all_with_tag(std::string_view tag) {
    std::vector<SceneObject*> out;
    walk_active([&](SceneObject& o) {
        if (o.tag_ == tag) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

// Takes "#12" as a file id, looked up in the current scene alone, and anything else as a path,
// tried in the current scene and then in the persistent one.
SceneObject* Engine::find(std::string_view path) {
    if (path.starts_with('#')) {
        int id = 0;
        const auto digits = path.substr(1);
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // The whole rest must be a number that fits an int: "#", "#12a" and "#99999999999" give
        // nullptr.
        if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size()) {
            return nullptr;
        }
        return scenes_->current().find_by_file_id(id);
    }
    if (SceneObject* o = scenes_->current().find(path)) {
        return o;
    }
    return scenes_->persistent().find(path);
}

void Engine::notify_teleport(SceneObject& object) {
    call_systems("on_teleport", [&object](EngineSystem& s) { s.on_teleport(object); });
}

void Engine::notify_scene_unloading(Scene& scene) {
    call_systems("on_scene_unloading", [&scene](EngineSystem& s) { s.on_scene_unloading(scene); });
}

namespace detail {

void EngineAccess::report_exception(Engine& engine, const Component* component,
                                    std::string_view hook, std::string_view what) {
    engine.report_exception(component, hook, what);
}

// Hooks have run when this returns, but the memory is held until the engine next frees its
// graveyard.
void EngineAccess::destroy_scene_objects(Engine& engine, Scene& scene) {
    engine.destroy_scene_objects(scene);
}

}  // namespace detail

}  // namespace platform
