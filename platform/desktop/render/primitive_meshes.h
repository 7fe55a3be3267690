#pragma once

// Vertex data of the primitive meshes, in the sizes mesh_renderer.h gives. Every triangle's
// corners (a, b, c) have cross(b - a, c - a) along the outward normal: clockwise seen from
// outside in the world's left-handed frame, the front face the renderer keeps.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace platform {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    // Multiplies the material's colour; primitives are white.
    float color[3] = {1.0f, 1.0f, 1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// The rounded primitives (sphere, capsule, cylinder) come in kPrimitiveDetails levels, 0 the
// finest; the others are the same at every level.
inline constexpr int kPrimitiveDetails = 4;
MeshData make_primitive_mesh(PrimitiveMesh mesh, int detail = 0);
// The radius of a sphere about the origin around every vertex of the primitive.
float primitive_bounding_radius(PrimitiveMesh mesh);

// The sky around the camera: a unit sphere whose vertex positions are directions, with the
// panorama's (longitude, latitude) as uv. For the gradient its rings are closest where the
// gradient is steepest (at the horizon); for a panorama they are even in angle, and finer
// around. Seen from inside; drawn without culling.
MeshData make_sky_dome(bool panorama);

// The vertices of a mesh from content with every sub-mesh's triangles one after another in
// `indices`; sub-mesh i is `sub_mesh_ranges[i]` (first index, index count).
struct ContentMeshData {
    MeshData data;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sub_mesh_ranges;
};
ContentMeshData make_content_mesh(const Mesh& mesh);

}  // namespace platform
