/*
 * Implements the object tree and the rules for changing it. An object is owned by one list, its
 * parent's children_ or its scene's roots_, while parent_ and scene_ point back and have to change
 * together with that list. Methods that alter activity, parentage or components finish their edits
 * before calling engine_.reconcile(), since hooks may run from there and look at the tree.
 * Destroyed objects can remain in the lists for a while, so several methods test destroyed_.
 */
#include "platform/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string name)
    : engine_(engine), scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_ || o->destroyed_) {
            return false;
        }
    }
    return true;
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active || destroyed_) {
        return;
    }
    active_self_ = active;
    // Under an inactive parent the effective state is the same whatever this flag says, so there
    // is nothing to reconcile; the flag counts once the ancestors are active.
    if (parent_ == nullptr || parent_->active_in_hierarchy()) {
        engine_.reconcile(*this);
    }
}

SceneObject& SceneObject::child(std::size_t index) const {
    if (index >= children_.size()) {
        throw std::out_of_range(path() + " has no child " + std::to_string(index) + " (it has " +
                                std::to_string(children_.size()) + ")");
    }
    return *children_[index];
}

// Takes one name per round and follows the first live match without backtracking: with two
// children "A" of which only the second holds "B", "A/B" gives nullptr. An empty path gives this
// object, and a trailing slash is ignored.
SceneObject* SceneObject::find_child(std::string_view path_text) const {
    const SceneObject* current = this;
    while (!path_text.empty()) {
        const std::size_t slash = path_text.find('/');
        const std::string_view part = path_text.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path_text =
            slash == std::string_view::npos ? std::string_view{} : path_text.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::size_t SceneObject::sibling_index() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return i;
        }
    }
    return 0;
}

void SceneObject::set_sibling_index(std::size_t index) {
    auto& list = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    const std::size_t from = sibling_index();
    const std::size_t to = std::min(index, list.size() - 1);
    if (from == to) {
        return;
    }
    std::unique_ptr<SceneObject> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // The target counts places after the removal: moving A to 2 in [A, B, C, D] leaves [B, C, D]
    // and then gives [B, C, A, D].
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
}

std::string SceneObject::path() const {
    std::string out = name_;
    for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) {
        out = p->name_ + "/" + out;
    }
    return out;
}

// Hands ownership to the caller, who must put the object into another list or it dies with the
// returned pointer. scene_ is left as it was.
std::unique_ptr<SceneObject> SceneObject::detach_from_parent() {
    auto& list = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    // From the back: unloading a scene takes its roots last first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<SceneObject> self = std::move(*it);
            // A reverse iterator's base() lies one past its element, so the next one's base() is
            // the forward iterator to this slot.
            list.erase(std::next(it).base());
            parent_ = nullptr;
            return self;
        }
    }
    throw std::logic_error(path() + " is not among its parent's children");
}

namespace {

// scene_ is private, so this free function receives the assignment as a callback written inside a
// member.
void set_scene_of_subtree(SceneObject& object, Scene& scene, void (*assign)(SceneObject&, Scene&)) {
    assign(object, scene);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        set_scene_of_subtree(object.child(i), scene, assign);
    }
}

}  // namespace

void SceneObject::set_parent(SceneObject* parent, bool keep_world) {
    if (parent == parent_ || destroyed_) {
        return;
    }
    // Starting at parent itself also catches an object moved under itself. The check precedes any
    // change, so the throw leaves the tree intact.
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            throw std::invalid_argument("cannot move " + path() + " under " + parent->path() +
                                        ": it would become its own ancestor");
        }
    }
    // Read before detaching, while the old ancestors still determine the world pose. Scale is not
    // carried over.
    const Vec3 world_position = transform_.position();
    const Quat world_rotation = transform_.rotation();
    std::unique_ptr<SceneObject> self = detach_from_parent();
    Scene& target = parent != nullptr ? *parent->scene_ : *scene_;
    if (parent != nullptr) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        target.roots_.push_back(std::move(self));
    }
    // Each descendant holds its own scene_ pointer, so crossing scenes means rewriting the whole
    // subtree.
    if (&target != scene_) {
        set_scene_of_subtree(*this, target, [](SceneObject& o, Scene& s) { o.scene_ = &s; });
    }
    if (keep_world) {
        transform_.set_position(world_position);
        transform_.set_rotation(world_rotation);
    }
    engine_.reconcile(*this);
}

// Relinks the live children before reconciling any, because hooks may alter the lists this loop
// walks. With children [A, B, C] and B destroyed, A and C join the roots and B stays.
void SceneObject::release_children() {
    std::vector<std::unique_ptr<SceneObject>> kept;
    std::vector<SceneObject*> released;
    released.reserve(children_.size());
    for (std::unique_ptr<SceneObject>& child : children_) {
        if (child->destroyed_) {
            kept.push_back(std::move(child));
            continue;
        }
        child->parent_ = nullptr;
        released.push_back(child.get());
        scene_->roots_.push_back(std::move(child));
    }
    children_ = std::move(kept);
    for (SceneObject* object : released) {
        engine_.reconcile(*object);
    }
}

Component& SceneObject::component(std::size_t index) const {
    if (index >= components_.size()) {
        throw std::out_of_range(path() + " has no component " + std::to_string(index) +
                                " (it has " + std::to_string(components_.size()) + ")");
    }
    return *components_[index];
}

Component& SceneObject::attach(std::unique_ptr<Component> component,
                               const ComponentDefinition& definition, std::uint32_t hooks,
                               const ComponentType* type) {
    if (destroyed_) {
        throw std::logic_error("cannot add a component to destroyed object " + path());
    }
    // The reference survives the move and later growth of components_, since the component itself
    // stays on the heap. Its links are filled in before reconcile(), whose hooks may already ask
    // for the object.
    Component& ref = *component;
    ref.enabled_ = definition.enabled;
    ref.object_ = this;
    ref.hooks_ = hooks;
    ref.type_ = type;
    components_.push_back(std::move(component));
    engine_.reconcile(ref);
    return ref;
}

void SceneObject::throw_missing_component(const std::type_info& type) const {
    throw MissingComponentError(path() + " has no " + component_type_label(type));
}

namespace detail {

// Gives code outside the class a way to the private attach() with its own hooks and type;
// add_component() passes a null type.
Component& EngineAccess::attach(SceneObject& object, std::unique_ptr<Component> component,
                                const ComponentDefinition& definition, std::uint32_t hooks,
                                const ComponentType* type) {
    return object.attach(std::move(component), definition, hooks, type);
}

}  // namespace detail

}  // namespace platform
