// Meshes from content: the vertex form with its sub-meshes and the height-field form, the
// normals and colours a file may leave out, a renderer drawing one through its slots, and the
// faults of mesh files.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "platform/core/scene_file.h"
#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// A tent: a floor square (white) and a roof of two triangles sharing no vertices (flat).
constexpr const char* kTent = R"({
  "positions": [0,0,0, 0,0,1, 1,0,0, 1,0,1,   0,0,0, 0.5,1,0.5, 1,0,0,   1,0,1, 0.5,1,0.5, 0,0,1],
  "colors":    [1,1,1, 1,1,1, 1,1,1, 1,1,1,   1,0,0, 1,0,0, 1,0,0,       1,0,0, 1,0,0, 1,0,0],
  "sub_meshes": [{"name": "floor", "triangles": [0, 2, 1, 2, 3, 1]},
                 {"name": "roof", "triangles": [4, 5, 6, 7, 8, 9]}]})";

class MeshTest : public RenderTest {
protected:
    // A failed load is recorded as a test failure and comes back as null, so callers stop with
    // ASSERT_NE before they use the mesh.
    std::shared_ptr<const Mesh> load(const std::string& path) {
        auto m = render().load_mesh(path);
        EXPECT_TRUE(test_support::succeeded(m));
        return m ? m.value() : nullptr;
    }
};

TEST_F(MeshTest, TheVertexFormGivesItsSubMeshesAndWorksOutFlatNormals) {
    write("meshes/tent.json", kTent);
    auto tent = load("meshes/tent.json");
    ASSERT_NE(tent, nullptr);
    EXPECT_EQ(tent->file(), "meshes/tent.json");
    ASSERT_EQ(tent->sub_meshes.size(), 2u);
    EXPECT_EQ(tent->sub_meshes[1].name, "roof");
    EXPECT_EQ(tent->sub_meshes[0].triangles.size(), 6u);
    // One normal a position, although the file gives none. The roof faces share no vertices, so
    // each of their corners takes the plain normal of its own face: for the first, the cross
    // product of its edges (0.5, 1, 0.5) and (1, 0, 0) points along (0, 0.5, -1).
    ASSERT_EQ(tent->normals.size(), 10u);
    // The floor's corners are clockwise seen from below, so it faces down.
    EXPECT_NEAR(tent->normals[0].y, -1.0f, 1e-6f);
    // The first roof face leans towards -z: its normal has y > 0 and z < 0.
    EXPECT_GT(tent->normals[5].y, 0.0f);
    EXPECT_LT(tent->normals[4].z, 0.0f);
    // The file gives three numbers a colour; the alpha is filled in as 1.
    EXPECT_EQ(tent->colors[4], (Color{1, 0, 0, 1}));
    EXPECT_EQ(tent->bounds_max(), (Vec3{1, 1, 1}));
    // Loading the same path again while the first mesh is held returns the same object, not an
    // equal copy.
    EXPECT_EQ(load("meshes/tent.json"), tent);
}

TEST_F(MeshTest, MissingColoursAreWhiteAndGivenNormalsAreKept) {
    write("meshes/tri.json",
          R"({"positions": [0,0,0, 0,0,1, 1,0,0], "normals": [0,0,1, 0,0,1, 0,0,1],
                                 "sub_meshes": [{"name": "a", "triangles": [0, 1, 2]}]})");
    auto tri = load("meshes/tri.json");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->colors[2], (Color{1, 1, 1, 1}));
    // The triangle lies flat, so a worked-out normal would be (0, 1, 0). Finding (0, 0, 1) shows
    // that the file's own value was kept.
    EXPECT_EQ(tri->normals[1], (Vec3{0, 0, 1}));
}

TEST_F(MeshTest, AHeightFieldIsAGridAroundTheOriginFacingUp) {
    // Three columns by two rows rising along x: 0, 0.5, 1 of size.y.
    write("meshes/hill.json", R"({"height_field": {"columns": 3, "rows": 2, "size": [20, 4, 10],
                                   "heights": [0, 0.5, 1, 0, 0.5, 1],
                                   "colors": [0,1,0, 0,1,0, 0,1,0, 0,0,1, 0,0,1, 0,0,1]}})");
    auto hill = load("meshes/hill.json");
    ASSERT_NE(hill, nullptr);
    ASSERT_EQ(hill->positions.size(), 6u);
    // Samples run along x first, then z, and the grid is centred on the origin. Sample 5 is row 1,
    // column 2: x = 20 / 2 = 10, z = 10 / 2 = 5, and its height 1 times size.y gives y = 4.
    EXPECT_EQ(hill->positions[0], (Vec3{-10, 0, -5}));
    EXPECT_EQ(hill->positions[5], (Vec3{10, 4, 5}));
    ASSERT_EQ(hill->sub_meshes.size(), 1u);
    EXPECT_EQ(hill->sub_meshes[0].name, "ground");
    // Three columns by two rows of samples enclose 2 x 1 cells, each cut into two triangles of
    // three indices: 12 in all.
    EXPECT_EQ(hill->sub_meshes[0].triangles.size(), 2u * 2u * 3u);
    // A slope of 2 m in 10 m along x: the normal leans back against it.
    const Vec3 n = hill->normals[1];
    // The rise is 0.5 * 4 = 2 over a column spacing of 10, a slope of 0.2. The normal is (-0.2, 1,
    // 0) divided by its length, sqrt(0.04 + 1).
    EXPECT_NEAR(n.x, -0.2f / std::sqrt(1.04f), 1e-5f);
    EXPECT_NEAR(n.y, 1.0f / std::sqrt(1.04f), 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    EXPECT_EQ(hill->colors[3], (Color{0, 0, 1, 1}));
    // Every triangle faces up: clockwise seen from above.
    const auto& t = hill->sub_meshes[0].triangles;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vec3 face = cross(hill->positions[t[i + 1]] - hill->positions[t[i]],
                                hill->positions[t[i + 2]] - hill->positions[t[i]]);
        EXPECT_GT(face.y, 0.0f) << "triangle " << i / 3;
    }
}

// The scene gives three material slots to a mesh with two sub-meshes, so the draws must follow the
// slots and not the sub-mesh count.
TEST_F(MeshTest, ARendererDrawsTheFilesSubMeshesThroughItsSlots) {
    write("meshes/tent.json", kTent);
    write("materials/canvas.json", R"({"shader": "Standard"})");
    write("scenes/camp.json", R"({"objects": [{"id": 1, "name": "Tent", "components": [
        {"type": "MeshRenderer", "fields": {"mesh_asset": "meshes/tent.json",
         "materials": ["materials/canvas.json", "materials/canvas.json", "materials/canvas.json"]}}]}]})");
    ASSERT_TRUE(test_support::succeeded(
        load_scene_file(engine, engine.scenes().current(), content / "scenes/camp.json")));
    const MeshRenderer* tent = engine.find("Tent")->get_component<MeshRenderer>();
    ASSERT_NE(tent->mesh_asset, nullptr);
    EXPECT_EQ(tent->sub_mesh_count(), 2u);
    const auto draws = tent->draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].sub_mesh, 0u);
    EXPECT_EQ(draws[1].sub_mesh, 1u);
    // A slot past the last sub-mesh draws the last again.
    EXPECT_EQ(draws[2].sub_mesh, 1u);
}

struct BadMeshCase {
    const char* name;
    const char* text;
    // A fragment that the load error must contain, beside the path of the file.
    const char* error;
};

// A height field whose sides are no whole number of chunks, with a ridge along x, so that the
// chunks at its far edges are cut short and their bounds differ in height.
Mesh ridge_field(int columns, int rows) {
    std::string heights;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The height depends on the column alone and stays between 0 and 1, with a full wave
            // about every 31 samples. The comma goes before each sample except the first, where r
            // + c is 0, which keeps the JSON list valid.
            heights += (r + c > 0 ? "," : "") + std::to_string(0.5 + 0.5 * std::sin(c * 0.2));
        }
    }
    auto mesh = Mesh::parse("{\"height_field\": {\"columns\": " + std::to_string(columns) +
                                ", \"rows\": " + std::to_string(rows) +
                                ", \"size\": [70, 10, 39], \"heights\": [" + heights + "]}}",
                            "ridge");
    EXPECT_TRUE(test_support::succeeded(mesh));
    // On a failed parse the caller gets an empty mesh with the failure already recorded; its own
    // check of the chunk count then ends the test.
    return mesh ? std::move(mesh.value()) : Mesh{};
}

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// The edges of a triangle list that only one of its triangles has (its rim), and its area seen
// from above, positive for clockwise (front faces up).
std::pair<std::multiset<Edge>, double> rim_and_area(const Mesh& mesh,
                                                    const std::vector<std::uint32_t>& triangles) {
    // Keyed with the smaller index first, so that two neighbouring triangles, which run along
    // their shared edge in opposite directions, count the same key.
    std::map<Edge, int> uses;
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::uint32_t t[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
        const Vec3 a = mesh.positions[t[0]];
        const Vec3 b = mesh.positions[t[1]];
        const Vec3 c = mesh.positions[t[2]];
        // The y component of cross(b - a, c - a), which is twice the signed area in the xz plane.
        // For a = (0, 0), b = (0, 1), c = (1, 0) in (x, z) it is 1 * 1 - 0 * 0 = 1, so the
        // triangle adds 0.5. Triangles facing down subtract, so flipped ground shows up as a
        // smaller sum.
        const double twice = static_cast<double>((b.z - a.z) * (c.x - a.x)) -
                             static_cast<double>((b.x - a.x) * (c.z - a.z));
        area += twice / 2.0;
        // A triangle with a repeated corner has no area, but its edges would upset the counts: (a,
        // a, b) counts edge (a, b) twice and the false edge (a, a) once, which would then pass for
        // rim.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            ++uses[std::minmax(t[k], t[(k + 1) % 3])];
        }
    }
    std::multiset<Edge> rim;
    for (const auto& [edge, count] : uses) {
        // An inner edge is shared by two triangles and counts 2. A count of 1 means that nothing
        // lies on the other side, be that the outer border or a hole.
        if (count == 1) {
            rim.insert(edge);
        }
    }
    return {rim, area};
}

TEST_F(MeshTest, AHeightFieldsChunksHoldItsTrianglesWithinTheirBoundsAtEveryLevel) {
    // 71 x 40 samples over a size of 70 x 39 make cells of exactly one unit.
    const Mesh field = ridge_field(71, 40);
    // 70 x 39 cells: three chunks along x, two along z.
    ASSERT_EQ(field.chunks.size(), 6u);
    EXPECT_FLOAT_EQ(field.cell_size, 1.0f);
    // Multisets, so that a triangle held by two chunks is noticed as well as one that is left out.
    // Triangles are compared as ordered index triples, which means the chunks must also keep the
    // corner order of the ground.
    std::multiset<std::array<std::uint32_t, 3>> whole;
    std::multiset<std::array<std::uint32_t, 3>> chunked;
    const auto& ground = field.sub_meshes.at(0).triangles;
    for (std::size_t i = 0; i + 2 < ground.size(); i += 3) {
        whole.insert({ground[i], ground[i + 1], ground[i + 2]});
    }
    // These grow into the union of the chunk bounds, which has to equal the bounds of the whole
    // field at the end.
    Vec3 low = field.chunks[0].bounds_min;
    Vec3 high = field.chunks[0].bounds_max;
    for (std::size_t k = 0; k < field.chunks.size(); ++k) {
        const MeshChunk& chunk = field.chunks[k];
        SCOPED_TRACE("chunk " + std::to_string(k));
        ASSERT_EQ(chunk.levels.size(), static_cast<std::size_t>(Mesh::kChunkLevels));
        const auto [fine_rim, fine_area] = rim_and_area(field, chunk.levels[0]);
        const Vec3 extent = chunk.bounds_max - chunk.bounds_min;
        // The finest triangles must fill the chunk's rectangle on the ground: a gap would make the
        // area smaller, an overlap larger.
        EXPECT_NEAR(fine_area, static_cast<double>(extent.x * extent.z), 1e-3);
        for (std::size_t level = 0; level < chunk.levels.size(); ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            for (const std::uint32_t index : chunk.levels[level]) {
                const Vec3 p = field.positions[index];
                EXPECT_TRUE(p.x >= chunk.bounds_min.x && p.x <= chunk.bounds_max.x &&
                            p.y >= chunk.bounds_min.y && p.y <= chunk.bounds_max.y &&
                            p.z >= chunk.bounds_min.z && p.z <= chunk.bounds_max.z);
            }
            // The same ground, facing up, whose rim runs through the level's edge samples.
            const auto [rim, area] = rim_and_area(field, chunk.levels[level]);
            // A coarser level changes the heights between its samples but not the ground it
            // covers, so its area seen from above stays that of the finest level.
            EXPECT_NEAR(area, fine_area, 1e-3);
            std::multiset<Edge> edge_segments;
            for (const MeshChunkEdge& edge : chunk.edges.at(level)) {
                for (std::size_t i = 0; i + 1 < edge.samples.size(); ++i) {
                    edge_segments.insert(std::minmax(edge.samples[i], edge.samples[i + 1]));
                }
            }
            // Equality works both ways: the border must pass through the listed samples in
            // unbroken segments, and no inner edge may be used by just one triangle, since a hole
            // or an unmatched join inside the chunk would add edges to the rim.
            EXPECT_EQ(rim, edge_segments);
            // The skirt reaches below every finest sample's gap to the level's straight edge.
            for (std::size_t side = 0; side < 4; ++side) {
                // The same side of the chunk at the finest level and at this one. The walk below
                // steps through the fine samples until it meets the next coarse one, so the coarse
                // samples must be among the fine ones and in the same order, sharing both end
                // corners.
                const std::vector<std::uint32_t>& fine = chunk.edges[0][side].samples;
                const std::vector<std::uint32_t>& coarse = chunk.edges[level][side].samples;
                ASSERT_EQ(coarse.front(), fine.front());
                ASSERT_EQ(coarse.back(), fine.back());
                // Distance on the ground, leaving height out, so that the fraction along an edge
                // does not depend on how steep it is.
                const auto across = [](Vec3 from, Vec3 to) {
                    return std::hypot(to.x - from.x, to.z - from.z);
                };
                // Carried over from one coarse segment to the next, so the side's fine samples are
                // passed through once in all.
                std::size_t f = 0;
                for (std::size_t i = 0; i + 1 < coarse.size(); ++i) {
                    const Vec3 a = field.positions[coarse[i]];
                    const Vec3 b = field.positions[coarse[i + 1]];
                    for (; fine[f] != coarse[i + 1]; ++f) {
                        const Vec3 p = field.positions[fine[f]];
                        const float t = across(a, p) / across(a, b);
                        // The gap between the true height and the straight coarse edge at the same
                        // place. With a.y = 2, b.y = 4 and a sample a quarter of the way along,
                        // the edge is at 2.5; a sample at 3 leaves a gap of 0.5. The skirt must be
                        // deeper than that by kSkirtMargin, with 1e-4 allowed for rounding. At
                        // level 0 the samples coincide and the gap is 0.
                        EXPECT_LE(std::abs(p.y - (a.y + (b.y - a.y) * t)),
                                  chunk.skirt_depth - MeshChunk::kSkirtMargin + 1e-4f);
                    }
                }
            }
            if (level > 0) {
                // Each level must have strictly fewer indices than the one before it, or drawing
                // it would save nothing.
                EXPECT_LT(chunk.levels[level].size(), chunk.levels[level - 1].size());
            }
        }
        // Only level 0 is collected, because the coarser levels replace these triangles with
        // larger ones and could not match the ground.
        for (std::size_t i = 0; i + 2 < chunk.levels[0].size(); i += 3) {
            chunked.insert({chunk.levels[0][i], chunk.levels[0][i + 1], chunk.levels[0][i + 2]});
        }
        low = {std::min(low.x, chunk.bounds_min.x), std::min(low.y, chunk.bounds_min.y),
               std::min(low.z, chunk.bounds_min.z)};
        high = {std::max(high.x, chunk.bounds_max.x), std::max(high.y, chunk.bounds_max.y),
                std::max(high.z, chunk.bounds_max.z)};
    }
    EXPECT_EQ(chunked, whole) << "the finest level of the chunks is the ground, once";
    EXPECT_EQ(low, field.bounds_min());
    EXPECT_EQ(high, field.bounds_max());
    EXPECT_LT(field.chunks[0].bounds_max.y - field.chunks[0].bounds_min.y, 10.0f);
}

TEST_F(MeshTest, AChunkIsDrawnAtTheCoarsestLevelWhoseCellsStaySmallOnScreen) {
    // The expected levels follow a cell that doubles in size with each level. At a quarter of
    // kLevelPixels two doublings reach the limit exactly, which is still allowed: level 2. At a
    // fifth, two give 0.8 of it and a third would give 1.6, so the answer stays 2. Cells above the
    // limit get level 0, and tiny ones stop at level_count - 1.
    const struct {
        float cell_pixels;
        int level_count;
        int level;
    } cases[] = {{100.0f, 4, 0},
                 {MeshChunk::kLevelPixels, 4, 0},
                 {MeshChunk::kLevelPixels / 2.0f, 4, 1},
                 {MeshChunk::kLevelPixels / 4.0f, 4, 2},
                 {MeshChunk::kLevelPixels / 5.0f, 4, 2},
                 {0.5f, 4, 3},
                 {0.5f, 2, 1},
                 {0.5f, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeshChunk::level_for(c.cell_pixels, c.level_count), c.level)
            << c.cell_pixels << " px, " << c.level_count << " levels";
    }
}

TEST_F(MeshTest, OnlyAHeightFieldIsCutIntoChunks) {
    write("meshes/tent.json", kTent);
    EXPECT_TRUE(load("meshes/tent.json")->chunks.empty());
}

// MeshTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadMesh : public MeshTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMesh, IsRefusedWithTheFaultAndWhere) {
    write("meshes/bad.json", GetParam().text);
    const std::string error = test_support::error_of(render().load_mesh("meshes/bad.json"));
    EXPECT_NE(error.find("meshes/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Each case breaks one rule, and a few sit right at a limit. Index 3 is one past the last of three
// vertices. 1e39 is valid JSON but larger than a float can hold. A height field with one column
// has no cell. The 4096 x 4096 field keeps both sides in range yet is refused for its total, and
// its empty heights show that the size is judged before the samples are counted.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMesh,
    ::testing::Values(
        BadMeshCase{"not_json", "{", "invalid JSON"},
        BadMeshCase{"no_positions", R"({"sub_meshes": []})", "\"positions\""},
        BadMeshCase{"positions_not_triples", R"({"positions": [0, 0], "sub_meshes": []})",
                    "groups of 3 numbers"},
        BadMeshCase{"no_sub_mesh", R"({"positions": [0, 0, 0], "sub_meshes": []})",
                    "at least one sub-mesh"},
        BadMeshCase{"index_past_the_end",
                    R"({"positions": [0,0,0, 1,0,0, 0,0,1],
                        "sub_meshes": [{"name": "a", "triangles": [0, 1, 3]}]})",
                    "triangles[2]: expected a vertex index from 0 to 3 - 1"},
        BadMeshCase{
            "half_a_triangle",
            R"({"positions": [0,0,0, 1,0,0], "sub_meshes": [{"name": "a", "triangles": [0, 1]}]})",
            "three vertex indices a triangle"},
        BadMeshCase{"number_out_of_range",
                    R"({"positions": [0,0,1e39], "sub_meshes": [{"name": "a", "triangles": []}]})",
                    "positions[2]"},
        BadMeshCase{"colour_above_one",
                    R"({"positions": [0,0,0], "colors": [2,0,0],
                        "sub_meshes": [{"name": "a", "triangles": []}]})",
                    "a colour runs from 0 to 1"},
        BadMeshCase{"colours_short",
                    R"({"positions": [0,0,0, 1,0,0], "colors": [1,0,0],
                        "sub_meshes": [{"name": "a", "triangles": []}]})",
                    "colors: expected one a vertex"},
        BadMeshCase{
            "unknown_key",
            R"({"positions": [0,0,0], "uvs": [], "sub_meshes": [{"name": "a", "triangles": []}]})",
            "unknown key \"uvs\""},
        BadMeshCase{
            "height_field_too_small",
            R"({"height_field": {"columns": 1, "rows": 2, "size": [1, 1, 1], "heights": [0, 0]}})",
            "columns and rows run from 2 to 4096"},
        BadMeshCase{
            "height_field_samples_short",
            R"({"height_field": {"columns": 2, "rows": 2, "size": [1, 1, 1], "heights": [0, 0, 0]}})",
            "expected columns x rows = 4 samples, found 3"},
        BadMeshCase{
            "height_field_huge",
            R"({"height_field": {"columns": 4096, "rows": 4096, "size": [1, 1, 1], "heights": []}})",
            "columns and rows run from 2 to 4096, at most"},
        BadMeshCase{
            "height_field_and_positions",
            R"({"height_field": {"columns": 2, "rows": 2, "size": [1, 1, 1], "heights": [0,0,0,0]},
                        "positions": [0, 0, 0]})",
            "unknown key \"positions\""}),
    test_support::CaseName{});

TEST_F(MeshTest, APathOutsideTheContentFolderIsRefused) {
    // Leaving the content folder and naming a file that is not there are told apart by their
    // messages.
    EXPECT_NE(test_support::error_of(render().load_mesh("../meshes/x.json"))
                  .find("leaves the content folder"),
              std::string::npos);
    EXPECT_NE(test_support::error_of(render().load_mesh("meshes/none.json")).find("no such file"),
              std::string::npos);
}

}  // namespace
}  // namespace platform
