#pragma once

// Scene and prefab files (JSON).
//
//   {"objects": [OBJECT, ...]}                    a scene file
//   {"object": OBJECT}                            a prefab file
//   OBJECT = {"id": 1, "name": "Truck", "tag": "Player", "layer": 0, "active": true,
//             "transform": {"position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z]},
//             "components": [{"id": 2, "type": "Door", "enabled": true, "fields": {...}}, ...],
//             "children": [OBJECT, ...]}
//   or an instance of a prefab, whose own keys override the prefab's root:
//            {"id": 20, "prefab": "prefabs/truck.json", "name": ..., "active": ..., "transform":
//            ...,
//             "overrides": [{"target": 5, "active": false}, {"target": 7, "fields": {...}}]}
//   Every key but "name" is optional. Ids are unique within one file; references are
//   described in field_codec.h.
//
// Loading builds the whole tree before any hook runs, then activates the new roots in order.
// A bad file adds nothing: the message names the file, the object path and the field (the
// shape is described in detail/content_json.h).

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/result.h"

namespace platform {

class Engine;
class Scene;
class SceneObject;

// `before_activation`, when set, runs after the whole file is built and before the first hook
// of its objects: the scene manager unloads the old scene there, so a file that fails to load
// leaves the old scene standing.
Status load_scene_file(Engine& engine, Scene& scene, const std::filesystem::path& file,
                       const std::function<void()>& before_activation = {});

// The new object. `file` relative to the engine's content folder, or absolute. `parent`
// nullptr: a new root of the current scene.
Result<SceneObject*> instantiate_prefab(Engine& engine, const std::filesystem::path& file,
                                        SceneObject* parent = nullptr);

}  // namespace platform
