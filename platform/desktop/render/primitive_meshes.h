#pragma once

// Vertex data of the primitive meshes, in the sizes mesh_renderer.h gives. Every triangle's
// corners (a, b, c) have cross(b - a, c - a) along the outward normal: clockwise seen from
// outside in the world's left-handed frame, the front face the renderer keeps.

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace platform {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

MeshData make_primitive_mesh(PrimitiveMesh mesh);

}  // namespace platform
