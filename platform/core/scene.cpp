/*
 * Finds objects in a scene by root index, by slash-separated name path or by the id its file gave
 * them. The pointers handed out don't own anything.
 */
#include "platform/core/scene.h"

#include <stdexcept>

namespace platform {

Scene::~Scene() = default;

SceneObject& Scene::root(std::size_t index) const {
    if (index >= roots_.size()) {
        throw std::out_of_range("scene " + name_ + " has no root " + std::to_string(index) +
                                " (it has " + std::to_string(roots_.size()) + ")");
    }
    return *roots_[index];
}

SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != first) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root.get();
        }
        // A root that matches but lacks the rest of the path doesn't end the search: with two
        // roots named A, "A/B" can still be found under the second.
        if (SceneObject* found = root->find_child(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

void Scene::register_file_id(int id, SceneObject& object) {
    // Registering an id again replaces its earlier object.
    file_ids_[id] = Handle<SceneObject>(&object);
}

SceneObject* Scene::find_by_file_id(int id) const {
    const auto it = file_ids_.find(id);
    return it == file_ids_.end() ? nullptr : it->second.get();
}

}  // namespace platform
