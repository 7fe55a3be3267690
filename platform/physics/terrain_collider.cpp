/*
 * Holds ground data as a height field or a mesh, checks it and describes it to the physics world.
 * Each setter stores one form, clears the other and calls refresh, which raises the revision. The
 * shape carries that revision instead of the data itself, so a change in the samples or triangles
 * shows up as a different shape. The setters check nothing; validate reports the first problem it
 * finds.
 */
#include "platform/physics/terrain_collider.h"

#include <cmath>

#include "platform/core/component_registry.h"

namespace platform {

namespace {
const auto registration = register_component<TerrainCollider>("TerrainCollider")
                              .field<bool>("is_trigger", &Collider::is_trigger)
                              .field<Vec3>("center", &Collider::center)
                              .field("size", &TerrainCollider::size)
                              .field("columns", &TerrainCollider::columns)
                              .field("rows", &TerrainCollider::rows)
                              .field("heights", &TerrainCollider::heights)
                              .field("vertices", &TerrainCollider::vertices)
                              .field("triangles", &TerrainCollider::triangles);
}

void TerrainCollider::set_height_field(int columns_x, int rows_z, std::vector<float> samples) {
    columns = columns_x;
    rows = rows_z;
    heights = std::move(samples);
    // Left-over mesh data would send validate down its mesh branch, where it fails because heights
    // are present too.
    vertices.clear();
    triangles.clear();
    refresh();
}

void TerrainCollider::set_mesh(std::vector<Vec3> mesh_vertices, std::vector<int> mesh_triangles) {
    vertices = std::move(mesh_vertices);
    triangles = std::move(mesh_triangles);
    heights.clear();
    columns = 0;
    rows = 0;
    refresh();
}

Status TerrainCollider::validate() const {
    // Either list is enough to choose the mesh rules, so triangles without vertices are reported
    // as bad indices, not as a missing height field.
    if (!vertices.empty() || !triangles.empty()) {
        if (!heights.empty()) {
            return make_error("has both heights and a mesh; give one of them");
        }
        if (triangles.empty() || triangles.size() % 3 != 0) {
            return make_error("triangles has " + std::to_string(triangles.size()) +
                              " indices; expected a positive multiple of 3");
        }
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            // The sign is tested before the cast, since a negative index would turn into a huge
            // unsigned number. With 4 vertices, 0 to 3 are valid.
            if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size()) {
                return make_error("triangles[" + std::to_string(i) + "] is " +
                                  std::to_string(triangles[i]) + "; there are " +
                                  std::to_string(vertices.size()) + " vertices");
            }
        }
        return {};
    }
    // One row or column of samples spans no area; at least 2 by 2 are needed to form a cell.
    if (columns < 2 || rows < 2) {
        return make_error("a height field needs columns and rows of at least 2, found " +
                          std::to_string(columns) + " x " + std::to_string(rows));
    }
    // Multiplying as size_t avoids int overflow on large grids. The check above has already ruled
    // out negative counts, which the casts would turn into huge ones.
    const auto expected = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (heights.size() != expected) {
        return make_error("heights has " + std::to_string(heights.size()) +
                          " samples; columns x rows is " + std::to_string(expected));
    }
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
        // The size check below works the same way.
        if (!(heights[i] >= 0.0f && heights[i] <= 1.0f)) {
            return make_error("heights[" + std::to_string(i) + "] is " +
                              std::to_string(heights[i]) + "; samples are 0 to 1 of size.y");
        }
    }
    // A zero height is allowed and gives flat ground, while a zero x or z would leave the field
    // without area.
    if (!(size.x > 0.0f && size.z > 0.0f && size.y >= 0.0f)) {
        return make_error("size must be positive in x and z and not negative in y");
    }
    return {};
}

ColliderShape TerrainCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::kTerrain;
    s.size = size;
    s.revision = revision_;
    return s;
}

}  // namespace platform
