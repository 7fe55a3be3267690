#pragma once

// Static ground from data: a height field or a triangle mesh. Always static, even under a
// Rigidbody, and never a trigger in practice (a trigger terrain detects like any trigger).
//
// Height field: `columns` samples along x by `rows` along z, row by row (x varies fastest),
// spread evenly over `size.x` by `size.z` around `center`; each sample is 0..1 of `size.y`
// above `center.y`. Triangle mesh: `vertices` in the object's own units and `triangles`, three
// vertex indices each. Exactly one of the two is given. The data is read when the collider is
// enabled; after changing it at run time call refresh(). A collider with bad data is left out of
// the world and the reason is logged.

#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/physics/collider.h"

namespace platform {

class TerrainCollider : public Collider {
public:
    Vec3 size{100.0f, 10.0f, 100.0f};
    int columns = 0;
    int rows = 0;
    std::vector<float> heights;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    void set_height_field(int columns_x, int rows_z, std::vector<float> samples);
    void set_mesh(std::vector<Vec3> mesh_vertices, std::vector<int> mesh_triangles);
    // Tells the physics world that the data has changed.
    void refresh() { ++revision_; }

    bool is_height_field() const { return vertices.empty(); }
    // Fails with what is wrong with the data.
    Status validate() const;

    ColliderShape shape() const override;

private:
    std::uint64_t revision_ = 0;
};

}  // namespace platform
