#pragma once

// A loaded scene: the root objects it owns, in order, and the ids its file gave them.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {

class Scene {
public:
    Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Index in the build list, or -1 for a scene that is not in it.
    int build_index() const { return build_index_; }

    std::size_t root_count() const { return roots_.size(); }
    // Throws std::out_of_range naming this scene when there is no root at `index`.
    SceneObject& root(std::size_t index) const;
    // Names joined by '/' from a root; the first object whose name matches at each level wins.
    // Inactive objects are found too.
    SceneObject* find(std::string_view path) const;

    void register_file_id(int id, SceneObject& object);
    SceneObject* find_by_file_id(int id) const;

private:
    friend class Engine;
    friend class SceneObject;

    std::string name_;
    int build_index_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::unordered_map<int, Handle<SceneObject>> file_ids_;
};

}  // namespace platform
