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
// normals from the slope. It is also cut into chunks of kChunkCells x kChunkCells cells with
// their bounds, each at kChunkLevels levels of detail, so that a renderer can leave out the
// chunks out of view and draw the far ones coarser.

#include <array>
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

// One side of a chunk at one level of detail: its samples in order, corners included, and the
// direction (in the object's units) that leads out of the chunk across it.
struct MeshChunkEdge {
    Vec3 outward;
    std::vector<std::uint32_t> samples;
};

// A square part of a height field. Level k joins 2^k x 2^k cells into one. Next to a chunk at
// another level its edge does not meet the neighbour's exactly; a renderer hangs a skirt of
// `skirt_depth` below each edge (`edges`, at the level drawn) to close the gap.
struct MeshChunk {
    // In the object's own units.
    Vec3 bounds_min;
    Vec3 bounds_max;
    // Three vertex indices a triangle, by level, 0 the finest (the sub-mesh's own triangles).
    std::vector<std::vector<std::uint32_t>> levels;
    // By level: west (-x), east (+x), south (-z), north (+z).
    std::vector<std::array<MeshChunkEdge, 4>> edges;
    // In the object's units: the farthest the finest edge strays from any level's, and a margin.
    float skirt_depth = 0.0f;
    static constexpr float kSkirtMargin = 0.05f;

    // The level a chunk whose cells look `cell_pixels` across on screen is drawn at: the
    // coarsest whose joined cells stay under kLevelPixels, within `level_count`.
    static int level_for(float cell_pixels, int level_count);
    static constexpr float kLevelPixels = 32.0f;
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
    // Empty but for a height field; together they hold every triangle of its one sub-mesh.
    std::vector<MeshChunk> chunks;
    // A height field's spacing of samples along x and z (0 for other meshes).
    float cell_size = 0.0f;

    static constexpr std::size_t kChunkCells = 32;
    static constexpr int kChunkLevels = 4;

    // Cuts a height field of `columns` x `rows` samples (positions row by row, x fastest) into
    // chunks; the positions must be in place.
    void make_chunks(std::size_t columns, std::size_t rows);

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
