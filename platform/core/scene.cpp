#include "platform/core/scene.h"

namespace platform {

Scene::~Scene() = default;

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
        if (SceneObject* found = root->find_child(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

void Scene::register_file_id(int id, SceneObject& object) { file_ids_[id] = Handle<SceneObject>(&object); }

SceneObject* Scene::find_by_file_id(int id) const {
    const auto it = file_ids_.find(id);
    return it == file_ids_.end() ? nullptr : it->second.get();
}

}  // namespace platform
