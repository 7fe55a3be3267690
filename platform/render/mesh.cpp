/*
 * Builds meshes from JSON, either from explicit vertices and triangles or from a grid of heights,
 * and prepares the grid for drawing at several levels of detail. Both entry points feed
 * read_document, which picks the form, fills a Mesh and ends with finish, where counts and indices
 * are checked and missing colours, normals and bounds are filled in. A height field also goes
 * through make_chunks, which needs the positions in row order and adds index lists over the same
 * vertices. Content errors raised by the helpers come out of read_document as a failed Result.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/detail/content_json.h"

namespace platform {

namespace {

using detail::fail;
using detail::JsonKey;
using detail::JsonNode;
using detail::JsonType;
using detail::require;

// Reads a flat array whose length must be a multiple of `group`; an empty array passes and gives
// an empty result. The size limit counts groups, not numbers, and is tested before memory is
// reserved.
std::vector<float> read_numbers(const JsonNode& array, const std::string& label,
                                const std::string& where, std::size_t group) {
    if (!array.is_array()) {
        fail(label, where, "expected an array of numbers, found " + array.describe());
    }
    if (array.size() % group != 0) {
        fail(label, where,
             "expected groups of " + std::to_string(group) + " numbers, found " +
                 std::to_string(array.size()) + " numbers");
    }
    if (array.size() / group > Mesh::kMaxVertices) {
        fail(label, where,
             "more than " + std::to_string(Mesh::kMaxVertices) + " entries; split the mesh");
    }
    std::vector<float> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        const JsonNode& n = array[i];
        const double value = n.is_number() ? n.as_number() : std::nan("");
        // Finiteness is tested after narrowing to float, so 1e39, which is finite as a double but
        // too large for a float, is refused. The NaN only stands in for entries that are not
        // numbers.
        if (!n.is_number() || !std::isfinite(static_cast<float>(value))) {
            fail(label, where + "[" + std::to_string(i) + "]",
                 "expected a finite number, found " + n.describe());
        }
        out.push_back(static_cast<float>(value));
    }
    return out;
}

// Expects a multiple of three numbers, which callers ensure by reading with a group of 3; a
// remainder would be dropped silently.
std::vector<Vec3> to_vectors(const std::vector<float>& numbers) {
    std::vector<Vec3> out;
    out.reserve(numbers.size() / 3);
    for (std::size_t i = 0; i + 2 < numbers.size(); i += 3) {
        out.emplace_back(numbers[i], numbers[i + 1], numbers[i + 2]);
    }
    return out;
}

std::vector<Color> to_colors(const std::vector<float>& numbers, const std::string& label,
                             const std::string& where) {
    std::vector<Color> out;
    out.reserve(numbers.size() / 3);
    for (std::size_t i = 0; i + 2 < numbers.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Out-of-range components are refused, not clamped, and the index reported is that of
            // the number in the flat array: the green of the second colour is entry 4. Alpha is
            // not read from the file and is set to 1.
            if (numbers[i + k] < 0.0f || numbers[i + k] > 1.0f) {
                fail(label, where + "[" + std::to_string(i + k) + "]",
                     "a colour runs from 0 to 1, found " + std::to_string(numbers[i + k]));
            }
        }
        out.push_back(Color{numbers[i], numbers[i + 1], numbers[i + 2], 1.0f});
    }
    return out;
}

// Reads the explicit form. The key check comes first because the required keys are dereferenced
// below without a null test. The counts of normals and colours are not compared with the positions
// here; finish does that.
void read_vertex_form(const JsonNode& doc, const std::string& label, Mesh& mesh) {
    require(detail::check_keys(
        doc,
        {JsonKey{"positions", JsonType::kArray, true}, JsonKey{"normals", JsonType::kArray},
         JsonKey{"colors", JsonType::kArray}, JsonKey{"sub_meshes", JsonType::kArray, true}},
        label, ""));
    // Positions have to be read before the sub-meshes, whose indices are checked against their
    // number.
    mesh.positions = to_vectors(read_numbers(*doc.find("positions"), label, "positions", 3));
    if (const JsonNode* normals = doc.find("normals")) {
        mesh.normals = to_vectors(read_numbers(*normals, label, "normals", 3));
    }
    if (const JsonNode* colors = doc.find("colors")) {
        mesh.colors = to_colors(read_numbers(*colors, label, "colors", 3), label, "colors");
    }
    const JsonNode& subs = *doc.find("sub_meshes");
    if (subs.empty()) {
        fail(label, "sub_meshes", "expected at least one sub-mesh");
    }
    for (std::size_t s = 0; s < subs.size(); ++s) {
        const std::string where = "sub_meshes[" + std::to_string(s) + "]";
        const JsonNode& sub = subs[s];
        if (!sub.is_object()) {
            fail(label, where,
                 "expected {\"name\": ..., \"triangles\": [...]}, found " + sub.describe());
        }
        require(detail::check_keys(sub,
                                   {JsonKey{"name", JsonType::kString, true},
                                    JsonKey{"triangles", JsonType::kArray, true}},
                                   label, where));
        MeshSubMesh out;
        out.name = std::string(sub.find("name")->text());
        const JsonNode& triangles = *sub.find("triangles");
        // An empty triangle list passes, giving a sub-mesh that draws nothing; only the list of
        // sub-meshes itself may not be empty.
        if (triangles.size() % 3 != 0) {
            fail(label, where + ".triangles",
                 "expected three vertex indices a triangle, found " +
                     std::to_string(triangles.size()) + " indices");
        }
        out.triangles.reserve(triangles.size());
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const JsonNode& n = triangles[i];
            // The sign is tested before the cast to unsigned. With 4 positions the indices 0 to 3
            // pass; with no positions every index is refused.
            if (!n.is_int() || n.int_value() < 0 ||
                static_cast<std::uint64_t>(n.int_value()) >= mesh.positions.size()) {
                fail(label, where + ".triangles[" + std::to_string(i) + "]",
                     "expected a vertex index from 0 to " + std::to_string(mesh.positions.size()) +
                         " - 1, found " + n.describe());
            }
            out.triangles.push_back(static_cast<std::uint32_t>(n.int_value()));
        }
        mesh.sub_meshes.push_back(std::move(out));
    }
}

// Turns a grid of height samples into a mesh centred on the origin in x and z. Sample (c, r) is
// entry r * columns + c of the heights, the colours and the resulting vertices alike; finish,
// make_chunks and the triangle list below rely on that shared order.
void read_height_field(const JsonNode& field, const std::string& label, Mesh& mesh) {
    const std::string where = "height_field";
    if (!field.is_object()) {
        fail(label, where, "expected an object, found " + field.describe());
    }
    require(detail::check_keys(
        field,
        {JsonKey{"columns", JsonType::kInt, true}, JsonKey{"rows", JsonType::kInt, true},
         JsonKey{"size", JsonType::kArray, true}, JsonKey{"heights", JsonType::kArray, true},
         JsonKey{"colors", JsonType::kArray}},
        label, where));
    const std::int64_t columns = field.find("columns")->int_value();
    const std::int64_t rows = field.find("rows")->int_value();
    // The single limits are tested before the product is formed, so it is at most 4096 * 4096 and
    // cannot overflow. The minimum of 2 keeps the step divisions below from dividing by zero.
    if (columns < 2 || rows < 2 || columns > 4096 || rows > 4096 ||
        static_cast<std::uint64_t>(columns * rows) > Mesh::kMaxVertices) {
        fail(label, where,
             "columns and rows run from 2 to 4096, at most " + std::to_string(Mesh::kMaxVertices) +
                 " samples; found " + std::to_string(columns) + " by " + std::to_string(rows));
    }
    const std::vector<float> size = read_numbers(*field.find("size"), label, where + ".size", 3);
    // The reader above only guarantees a multiple of three, so six numbers would get this far;
    // hence the exact count. A y size of 0 is allowed and gives flat ground.
    if (size.size() != 3 || size[0] <= 0.0f || size[1] < 0.0f || size[2] <= 0.0f) {
        fail(label, where + ".size", "expected [x, y, z] with x and z above 0 and y not below 0");
    }
    const auto count = static_cast<std::size_t>(columns * rows);
    const std::vector<float> heights =
        read_numbers(*field.find("heights"), label, where + ".heights", 1);
    if (heights.size() != count) {
        fail(label, where + ".heights",
             "expected columns x rows = " + std::to_string(count) + " samples, found " +
                 std::to_string(heights.size()));
    }
    if (const JsonNode* colors = field.find("colors")) {
        mesh.colors =
            to_colors(read_numbers(*colors, label, where + ".colors", 3), label, where + ".colors");
        if (mesh.colors.size() != count) {
            fail(label, where + ".colors",
                 "expected one colour a sample, " + std::to_string(count) + " in all, found " +
                     std::to_string(mesh.colors.size()));
        }
    }
    const auto cols = static_cast<std::size_t>(columns);
    const auto rws = static_cast<std::size_t>(rows);
    // There is one step fewer than there are samples: 5 columns over an x size of 8 give a step of
    // 2, with x running from -4 to 4.
    const float step_x = size[0] / static_cast<float>(cols - 1);
    const float step_z = size[2] / static_cast<float>(rws - 1);
    const auto height = [&](std::size_t c, std::size_t r) {
        // Heights are fractions of the y size, and unlike colours they are clamped when out of
        // range: with a y size of 10, a sample of 0.5 stands at 5 and one of 1.2 at 10.
        return std::clamp(heights[r * cols + c], 0.0f, 1.0f) * size[1];
    };
    mesh.positions.reserve(count);
    mesh.normals.reserve(count);
    for (std::size_t r = 0; r < rws; ++r) {
        for (std::size_t c = 0; c < cols; ++c) {
            mesh.positions.emplace_back(-0.5f * size[0] + static_cast<float>(c) * step_x,
                                        height(c, r),
                                        -0.5f * size[2] + static_cast<float>(r) * step_z);
            // Central differences, one-sided at the edges.
            const std::size_t c0 = c > 0 ? c - 1 : c;
            const std::size_t c1 = c + 1 < cols ? c + 1 : c;
            const std::size_t r0 = r > 0 ? r - 1 : r;
            const std::size_t r1 = r + 1 < rws ? r + 1 : r;
            // The index difference is 2 inside the grid and 1 at an edge, never 0 as there are at
            // least two samples each way. Ground that rises by 1 for each unit of x has dx = 1 and
            // gets the normal (-1, 1, 0) before normalizing, leaning away from the rise.
            const float dx =
                (height(c1, r) - height(c0, r)) / (static_cast<float>(c1 - c0) * step_x);
            const float dz =
                (height(c, r1) - height(c, r0)) / (static_cast<float>(r1 - r0) * step_z);
            mesh.normals.push_back(Vec3{-dx, 1.0f, -dz}.normalized());
        }
    }
    MeshSubMesh ground;
    ground.name = "ground";
    // Two triangles a cell: a grid of 3 by 3 samples has 4 cells and 24 indices. Its first cell
    // yields 0, 3, 1 and 1, 3, 4.
    ground.triangles.reserve((cols - 1) * (rws - 1) * 6);
    for (std::size_t r = 0; r + 1 < rws; ++r) {
        for (std::size_t c = 0; c + 1 < cols; ++c) {
            const auto at = [&](std::size_t cc, std::size_t rr) {
                return static_cast<std::uint32_t>(rr * cols + cc);
            };
            // Clockwise seen from above: front faces look up.
            ground.triangles.insert(ground.triangles.end(),
                                    {at(c, r), at(c, r + 1), at(c + 1, r), at(c + 1, r),
                                     at(c, r + 1), at(c + 1, r + 1)});
        }
    }
    mesh.sub_meshes.push_back(std::move(ground));
    // The larger of the two steps, so on a grid with uneven spacing the cell size is that of the
    // wider direction.
    mesh.cell_size = std::max(step_x, step_z);
    mesh.make_chunks(cols, rws);
}

}  // namespace

namespace {

// Takes the parse result with its error still inside, so that a syntax error and a content error
// leave by the same path. The parsed document stays in a local because the nodes read below are
// references into it.
Result<Mesh> read_document(Result<detail::JsonDocument> parsed_or_error, const std::string& label) {
    return detail::guard_content(label, [&] {
        const detail::JsonDocument parsed = require(std::move(parsed_or_error));
        const JsonNode& doc = parsed.root();
        if (!doc.is_object()) {
            fail(label, "",
                 "expected an object with \"positions\" or \"height_field\", found " +
                     doc.describe());
        }
        Mesh mesh;
        if (const JsonNode* field = doc.find("height_field")) {
            // With a height field present, no other top-level key is accepted, so a file cannot
            // mix the two forms.
            require(detail::check_keys(doc, {JsonKey{"height_field", JsonType::kObject, true}},
                                       label, ""));
            read_height_field(*field, label, mesh);
        } else {
            read_vertex_form(doc, label, mesh);
        }
        // Has to come last: it checks what the readers filled in and derives the rest from it.
        // Normals made by the height field are kept, since finish computes them only when there
        // are none.
        require(mesh.finish(label));
        return mesh;
    });
}

}  // namespace

Result<Mesh> Mesh::parse(std::string_view text, const std::string& label) {
    return read_document(detail::parse_json(text, label), label);
}

Result<Mesh> Mesh::read_file(const std::filesystem::path& file, const std::string& label) {
    return read_document(detail::read_json_file(file, label), label);
}

// Picks the coarsest level whose cells, doubled in size at each level, still measure at most
// kLevelPixels. A finest cell of a quarter of kLevelPixels gives level 2 if there are at least
// three levels. The result is 0 when level_count is 1 or less and otherwise stays below
// level_count.
int MeshChunk::level_for(float cell_pixels, int level_count) {
    int level = 0;
    while (level + 1 < level_count &&
           cell_pixels * static_cast<float>(1 << (level + 1)) <= kLevelPixels) {
        ++level;
    }
    return level;
}

// Splits a grid of vertices into chunks, each with index lists at every level, its edge samples
// and a skirt depth. Old chunks are dropped first, so positions that do not match the given grid
// leave the mesh with none.
void Mesh::make_chunks(std::size_t columns, std::size_t rows) {
    chunks.clear();
    if (columns < 2 || rows < 2 || positions.size() != columns * rows) {
        return;
    }
    const auto at = [columns](std::size_t c, std::size_t r) {
        return static_cast<std::uint32_t>(r * columns + c);
    };
    constexpr float kBig = std::numeric_limits<float>::max();
    for (std::size_t r0 = 0; r0 + 1 < rows; r0 += kChunkCells) {
        // Neighbouring chunks share their border samples. Were kChunkCells 4, a row of 10 samples
        // would split into 0 to 4, 4 to 8 and 8 to 9, the last chunk being smaller.
        const std::size_t r1 = std::min(r0 + kChunkCells, rows - 1);
        for (std::size_t c0 = 0; c0 + 1 < columns; c0 += kChunkCells) {
            const std::size_t c1 = std::min(c0 + kChunkCells, columns - 1);
            MeshChunk chunk;
            // The box starts inside out so that the first sample sets both corners. It covers the
            // samples only; the skirt depth found later is not added to it.
            chunk.bounds_min = {kBig, kBig, kBig};
            chunk.bounds_max = {-kBig, -kBig, -kBig};
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    const Vec3 p = positions[at(c, r)];
                    chunk.bounds_min = {std::min(chunk.bounds_min.x, p.x),
                                        std::min(chunk.bounds_min.y, p.y),
                                        std::min(chunk.bounds_min.z, p.z)};
                    chunk.bounds_max = {std::max(chunk.bounds_max.x, p.x),
                                        std::max(chunk.bounds_max.y, p.y),
                                        std::max(chunk.bounds_max.z, p.z)};
                }
            }
            // The samples along an edge at a level's spacing, both corners included.
            const auto along = [](std::size_t from, std::size_t to, std::size_t step) {
                std::vector<std::size_t> out;
                // The loop stops short of `to`, which is then added on its own, so the last
                // interval may be shorter: from 0 to 5 in steps of 2 gives 0, 2, 4, 5.
                for (std::size_t k = from; k < to; k += step) {
                    out.push_back(k);
                }
                out.push_back(to);
                return out;
            };
            for (int level = 0; level < kChunkLevels; ++level) {
                // Level 0 uses every sample, level 1 every second, level 2 every fourth. All
                // levels index the mesh's own vertices. Each pass appends one entry to both
                // `levels` and `edges`, so the same index fetches a level's triangles and its
                // edges.
                const std::size_t step = std::size_t{1} << level;
                std::vector<std::uint32_t>& out = chunk.levels.emplace_back();
                for (std::size_t r = r0; r < r1; r += step) {
                    // The far side of a cell is cut off at the chunk's border when the step does
                    // not divide the chunk evenly. Without this the indices would reach into the
                    // next chunk or past the grid.
                    const std::size_t re = std::min(r + step, r1);
                    for (std::size_t c = c0; c < c1; c += step) {
                        const std::size_t ce = std::min(c + step, c1);
                        // Clockwise seen from above, as the sub-mesh's.
                        out.insert(out.end(), {at(c, r), at(c, re), at(ce, r), at(ce, r), at(c, re),
                                               at(ce, re)});
                    }
                }
                const std::vector<std::size_t> cs = along(c0, c1, step);
                const std::vector<std::size_t> rs = along(r0, r1, step);
                std::array<MeshChunkEdge, 4>& edges = chunk.edges.emplace_back();
                // The edges are the lowest column, the highest column, the lowest row and the
                // highest row. The directions assume columns run towards +x and rows towards +z,
                // as a height field lays them out. The samples of each edge run by increasing row
                // or column, not round the chunk.
                edges[0].outward = {-1.0f, 0.0f, 0.0f};
                edges[1].outward = {1.0f, 0.0f, 0.0f};
                edges[2].outward = {0.0f, 0.0f, -1.0f};
                edges[3].outward = {0.0f, 0.0f, 1.0f};
                for (const std::size_t r : rs) {
                    edges[0].samples.push_back(at(c0, r));
                    edges[1].samples.push_back(at(c1, r));
                }
                for (const std::size_t c : cs) {
                    edges[2].samples.push_back(at(c, r0));
                    edges[3].samples.push_back(at(c, r1));
                }
                // How far the finest edge strays from this level's straight edge between its
                // samples: the gap a neighbour at another level may leave. Samples along an
                // edge are evenly spaced, so the level's straight edge is interpolated by count.
                for (const MeshChunkEdge& finest : chunk.edges.front()) {
                    const std::vector<std::uint32_t>& fine = finest.samples;
                    for (std::size_t from = 0; from + 1 < fine.size(); from += step) {
                        // Cut off in the same way as `along`, so the spans measured are the ones
                        // this level really draws.
                        const std::size_t to = std::min(from + step, fine.size() - 1);
                        const float a = positions[fine[from]].y;
                        const float b = positions[fine[to]].y;
                        for (std::size_t k = from + 1; k < to; ++k) {
                            // For heights 0, 3, 2 at step 2, the straight edge passes the middle
                            // sample at 0 + 2 * 0.5 = 1, so it strays by 2. At level 0 no samples
                            // lie between and the loop does not run. The chunk keeps one depth,
                            // the largest over all levels and all four edges.
                            const float t =
                                static_cast<float>(k - from) / static_cast<float>(to - from);
                            chunk.skirt_depth =
                                std::max(chunk.skirt_depth,
                                         std::abs(positions[fine[k]].y - (a + (b - a) * t)));
                        }
                    }
                }
            }
            // Even where every level meets exactly, T-junctions along the edges can let a
            // pixel of the background through.
            chunk.skirt_depth += MeshChunk::kSkirtMargin;
            chunks.push_back(std::move(chunk));
        }
    }
}

// Checks everything before it changes anything, so a failed mesh keeps its data as given. Empty
// normals or colours mean "not supplied" and pass; a partial list is refused.
Status Mesh::finish(const std::string& label) {
    if (positions.size() > kMaxVertices) {
        return make_error(label + ": more than " + std::to_string(kMaxVertices) + " vertices");
    }
    if (!normals.empty() && normals.size() != positions.size()) {
        return make_error(label + ": normals: expected one a vertex, " +
                          std::to_string(positions.size()) + " in all, found " +
                          std::to_string(normals.size()));
    }
    if (!colors.empty() && colors.size() != positions.size()) {
        return make_error(label + ": colors: expected one a vertex, " +
                          std::to_string(positions.size()) + " in all, found " +
                          std::to_string(colors.size()));
    }
    for (const MeshSubMesh& sub : sub_meshes) {
        if (sub.triangles.size() % 3 != 0) {
            return make_error(label + ": sub-mesh " + sub.name + ": an index count of " +
                              std::to_string(sub.triangles.size()) + " is no whole triangle");
        }
        // The normals below index the positions without a test of their own, so every index has to
        // be checked first.
        for (const std::uint32_t index : sub.triangles) {
            if (index >= positions.size()) {
                return make_error(label + ": sub-mesh " + sub.name + ": vertex index " +
                                  std::to_string(index) + " is past the last vertex");
            }
        }
    }
    if (colors.empty()) {
        // White for every vertex, so a finished mesh has one colour a vertex whether or not
        // colours were supplied.
        colors.assign(positions.size(), Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (normals.empty()) {
        normals.assign(positions.size(), Vec3{});
        for (const MeshSubMesh& sub : sub_meshes) {
            for (std::size_t i = 0; i + 2 < sub.triangles.size(); i += 3) {
                const std::uint32_t a = sub.triangles[i];
                const std::uint32_t b = sub.triangles[i + 1];
                const std::uint32_t c = sub.triangles[i + 2];
                // Clockwise front faces: (b - a) x (c - a) points out of the front in the
                // left-handed world, and its length weighs the face by its area.
                const Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
                normals[a] = normals[a] + n;
                normals[b] = normals[b] + n;
                normals[c] = normals[c] + n;
            }
        }
        for (Vec3& n : normals) {
            // The sum is zero for a vertex that no triangle uses or whose faces cancel out; it
            // gets an upward normal because a zero vector has no direction.
            n = n.length() > 0.0f ? n.normalized() : Vec3{0.0f, 1.0f, 0.0f};
        }
    }
    // The bounds are computed anew on each call, while normals already present are kept, so code
    // that moves vertices and calls this again must clear the normals to have them follow. A mesh
    // without vertices gets bounds of zero, not the inverted start values.
    constexpr float kBig = std::numeric_limits<float>::max();
    bounds_min_ = positions.empty() ? Vec3{} : Vec3{kBig, kBig, kBig};
    bounds_max_ = positions.empty() ? Vec3{} : Vec3{-kBig, -kBig, -kBig};
    for (const Vec3& p : positions) {
        bounds_min_ = {std::min(bounds_min_.x, p.x), std::min(bounds_min_.y, p.y),
                       std::min(bounds_min_.z, p.z)};
        bounds_max_ = {std::max(bounds_max_.x, p.x), std::max(bounds_max_.y, p.y),
                       std::max(bounds_max_.z, p.z)};
    }
    return {};
}

}  // namespace platform
