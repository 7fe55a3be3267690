#pragma once

// A mesh made from content: vertices with normals and colours, and triangles grouped into named
// sub-meshes (a renderer's material slot i draws sub-mesh i). Read from a JSON file under the
// content folder, in one of two forms:
//
//     {"positions": [x, y, z, ...], "colors": [r, g, b, ...], "normals": [x, y, z, ...],
//      "sub_meshes": [{"name": "body", "triangles": [0, 1, 2, ...]}, ...]}
//
//     {"height_field": {"columns": C, "rows": R, "size": [x, y, z], "heights": [...],
//                       "colors": [r, g, b, ...]}}
//
// Positions are in the object's own units. Colours (0..1, one triple a vertex) and normals are
// optional: missing colours are white, missing normals are the area-weighted average of the
// faces around each vertex, so a mesh whose faces share no vertices looks flat-shaded. A front
// face runs clockwise seen from outside, as everywhere in the render model.
//
// A height field is the ground a TerrainCollider with the same values stands for: `columns`
// samples along x by `rows` along z, row by row (x fastest), spread evenly over size.x by
// size.z around the object's origin, each sample 0..1 of size.y; one sub-mesh, "ground", with
// normals from the slope.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"

namespace platform {

struct MeshSubMesh {
    std::string name;
    // Three vertex indices a triangle.
    std::vector<std::uint32_t> triangles;
};

class Mesh {
public:
    // The largest mesh a file may describe, so that a damaged or hostile file cannot ask for
    // gigabytes.
    static constexpr std::size_t kMaxVertices = 1u << 20;

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<MeshSubMesh> sub_meshes;

    // The content file it came from, relative to the content folder ("" for a mesh made in
    // code).
    const std::string& file() const { return file_; }
    void set_file(std::string file) { file_ = std::move(file); }

    // The smallest box around every vertex, in the object's own units.
    Vec3 bounds_min() const { return bounds_min_; }
    Vec3 bounds_max() const { return bounds_max_; }

    // `text` is the file's content; `label` names it in messages.
    static Result<Mesh> parse(std::string_view text, const std::string& label);
    static Result<Mesh> read_file(const std::filesystem::path& file, const std::string& label);

    // Fills in what a file may leave out (normals, colours) and the bounds; the message names
    // what does not fit together.
    Status finish(const std::string& label);

private:
    std::string file_;
    Vec3 bounds_min_;
    Vec3 bounds_max_;
};

}  // namespace platform
