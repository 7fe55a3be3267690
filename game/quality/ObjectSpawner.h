#pragma once

// A rendering load: an m_SpawnSize by m_SpawnSize grid of random primitives around the spawn
// origin, each with a randomly coloured material of its own (or a shared one from the list),
// bobbing in a wave, and a twisted column of m_LongTriangleSize copies of a prefab. The spawn
// origin turns by the physics step length in degrees each frame. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"

class ObjectSpawner : public platform::Component {
public:
    void on_first_frame() override;
    void on_frame() override;

    std::vector<std::shared_ptr<platform::Material>> m_MaterialList;
    platform::Handle<platform::SceneObject> m_SpawnOrigin;
    // The prefab of the column pieces, relative to the content folder.
    std::string m_LongTriangleObject;
    int m_SpawnSize = 32;
    int m_LongTriangleSize = 50;
    std::string m_MaterialColorPropName = "_BaseColor";
    bool m_CreateNewMaterials = true;
    // Row by row: index i * m_SpawnSize + j.
    std::vector<platform::Handle<platform::SceneObject>> m_Objects;
    std::vector<platform::Vec3> m_Positions;
    // Seconds.
    float m_Clock = 0.0f;

private:
    void prepare(platform::SceneObject& spawned);
};
