#pragma once

// A scene object: name, tag, layer, active flag, transform, ordered children and components.
//
// Objects are created and destroyed through the Engine; the scene owns them. Children are
// reached by index in their order. Activation is reconciled object by object, parent first:
// components whose state changes get on_create / on_enable / on_disable at once, so a hook may
// itself activate or deactivate other objects.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace platform {

class Engine;
class Scene;
struct ComponentType;

namespace detail {
struct EngineAccess;
}

// How a component joins its object.
struct ComponentDefinition {
    // A component added disabled is created with its object (on_create) but gets no on_enable
    // and no per-frame hooks until it is enabled.
    bool enabled = true;
};

// A component that a scene object was expected to carry is not there.
class MissingComponentError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class SceneObject : public Tracked {
public:
    SceneObject(Engine& engine, Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a root of its scene), at the end of the
    // children. With keep_world the world pose stays; otherwise the local pose does.
    void set_parent(SceneObject* parent, bool keep_world = true);
    // Makes every child that is not being destroyed a root of this object's scene, in order and
    // keeping local poses: set_parent(nullptr, false) for all of them, in time linear in their
    // number.
    void release_children();
    std::size_t child_count() const { return children_.size(); }
    // Throws std::out_of_range naming this object when there is no child at `index`.
    SceneObject& child(std::size_t index) const;
    // Names joined by '/', relative to this object; inactive children count too.
    SceneObject* find_child(std::string_view path) const;
    std::size_t sibling_index() const;
    // Moves this object to `index` among its siblings (clamped to the last place); in UI, later
    // siblings are drawn and hit above earlier ones.
    void set_sibling_index(std::size_t index);
    // Names from the scene root joined by '/'.
    std::string path() const;

    Engine& engine() const { return engine_; }
    Scene& scene() const { return *scene_; }
    // The id the object had in its scene file, or 0.
    int file_id() const { return file_id_; }
    void set_file_id(int id) { file_id_ = id; }

    //     object.add_component<Lamp>();
    //     object.add_component<Lamp>({.enabled = false});
    template <typename T>
    T& add_component(ComponentDefinition definition = {}) {
        return add_component(std::make_unique<T>(), definition);
    }
    // Adds a component built (and set up) by the caller.
    template <typename T>
    T& add_component(std::unique_ptr<T> component, ComponentDefinition definition = {}) {
        static_assert(std::is_base_of_v<Component, T>);
        T& ref = *component;
        attach(std::move(component), definition, hooks_of<T>(), nullptr);
        return ref;
    }

    template <typename T>
    T* get_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) {
                out.push_back(t);
            }
        }
        return out;
    }
    // The component of type T on this object. Without one it throws MissingComponentError,
    // "PATH has no TYPE", which the frame loop logs with the hook and object that asked.
    template <typename T>
    T& require_component() const {
        if (T* found = get_component<T>()) {
            return *found;
        }
        throw_missing_component(typeid(T));
    }
    // Depth first from this object, which comes first.
    template <typename T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) {
            return nullptr;
        }
        if (T* t = get_component<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->get_component_in_children<T>(include_inactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* get_component_in_parent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
            if (T* t = o->get_component<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    std::size_t component_count() const { return components_.size(); }
    // Throws std::out_of_range naming this object when there is no component at `index`.
    Component& component(std::size_t index) const;

private:
    friend class Engine;
    friend class Scene;
    friend struct detail::EngineAccess;

    Component& attach(std::unique_ptr<Component> component, const ComponentDefinition& definition,
                      std::uint32_t hooks, const ComponentType* type);

    [[noreturn]] void throw_missing_component(const std::type_info& type) const;

    std::unique_ptr<SceneObject> detach_from_parent();

    Engine& engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int file_id_ = 0;
    bool active_self_ = true;
    bool destroy_pending_ = false;
    bool destroyed_ = false;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
