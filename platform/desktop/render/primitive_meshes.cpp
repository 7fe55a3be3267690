/*
 * Builds vertex and index lists on the CPU for the primitive shapes, the sky domes and meshes that
 * come from content. The shape helpers append to the MeshData they are given and offset their
 * indices by the vertices already in it, so one mesh can be put together from several parts, as
 * the cylinder is from a side and two caps. Round shapes go through a profile of rings that is
 * swept about Y. Nothing is kept between calls: each result depends on the arguments alone.
 */
#include "platform/desktop/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/math.h"

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Leaves the vertex's fourth group, the colour that make_content_mesh fills, at its default.
void add_vertex(MeshData& mesh, Vec3 p, Vec3 n, float u, float v) {
    mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
}

// A quad from `origin` spanning `du` and `dv`; cross(du, dv) must point outwards.
void add_quad(MeshData& mesh, Vec3 origin, Vec3 du, Vec3 dv) {
    // Taken before the four vertices are added: the indices count from here, so quads can follow
    // other geometry in the same mesh.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vec3 n = cross(du, dv).normalized();
    add_vertex(mesh, origin, n, 0, 0);
    add_vertex(mesh, origin + du, n, 1, 0);
    add_vertex(mesh, origin + du + dv, n, 1, 1);
    add_vertex(mesh, origin + dv, n, 0, 1);
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    add_quad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});   // +z
    // The spans are swapped against the +z face: cross(+y, +x) is -z, so both the normal and the
    // winding turn outwards.
    add_quad(m, {-h, -h, -h}, {0, 1, 0}, {1, 0, 0});  // -z
    add_quad(m, {h, -h, -h}, {0, 1, 0}, {0, 0, 1});   // +x
    add_quad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0});  // -x
    add_quad(m, {-h, h, -h}, {0, 0, 1}, {1, 0, 0});   // +y
    add_quad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});  // -y
    return m;
}

// A surface of revolution about Y: rings of (radius, y, normal) profile points.
struct ProfilePoint {
    float radius;
    float y;
    // The normal in the profile's own plane, away from the axis and along Y. It need not have unit
    // length, as add_revolution normalizes it.
    float normal_radial;
    float normal_y;
};

// Needs at least two profile points, ordered upwards, and a positive segment count. The v
// coordinate goes by ring index and not by height, so unevenly spaced rings still get even steps
// of v.
void add_revolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rings = static_cast<std::uint32_t>(profile.size());
    // One column more than there are segments: the last lies on the first but has u = 1 instead of
    // 0, so the texture does not run backwards across the closing segment.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < rings; ++r) {
        const ProfilePoint& p = profile[r];
        for (std::uint32_t s = 0; s < columns; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a);
            const float sz = std::sin(a);
            add_vertex(m, {p.radius * cx, p.y, p.radius * sz},
                       Vec3{p.normal_radial * cx, p.normal_y, p.normal_radial * sz}.normalized(),
                       static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(r) / static_cast<float>(rings - 1));
        }
    }
    // Rings run upwards and angles from +x towards +z: (up, around) is the outward order. At a
    // pole (a ring of radius 0) half of each quad has no area and is left out.
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        // A tolerance and not a test for zero, because the cosine of a rounded quarter turn is a
        // tiny non-zero number.
        const bool pole_below = std::abs(profile[r].radius) < 1e-6f;
        const bool pole_above = std::abs(profile[r + 1].radius) < 1e-6f;
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + r * columns + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns;
            const std::uint32_t d = c + 1;
            // With the pole below, a and b are the same point, so the triangle between them goes;
            // with the pole above it is c and d.
            if (!pole_below) {
                m.indices.insert(m.indices.end(), {a, c, b});
            }
            if (!pole_above) {
                m.indices.insert(m.indices.end(), {b, c, d});
            }
        }
    }
}

// A flat cap: a fan from its first rim point, segments - 2 triangles.
void add_disc(MeshData& m, float y, float radius, bool up, int segments) {
    // The rim gets its own vertices, since the side's vertices at the same places carry radial
    // normals.
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 n{0, up ? 1.0f : -1.0f, 0};
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        add_vertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n, 0.5f + 0.5f * std::cos(a),
                   0.5f + 0.5f * std::sin(a));
    }
    for (std::uint32_t s = 1; s + 1 < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = first + s;
        // Angles run from +x towards +z, which is clockwise seen from above, so the upper cap
        // reverses the order to face +y.
        if (up) {
            m.indices.insert(m.indices.end(), {first, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {first, a, a + 1});
        }
    }
}

// Gives steps + 1 points from bottom to top, the order add_revolution needs: from the pole to the
// equator for the lower half, from the equator to the pole for the upper one.
std::vector<ProfilePoint> hemisphere(float radius, float centre_y, bool top, int steps) {
    std::vector<ProfilePoint> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float angle = top ? t * kPi / 2.0f : -kPi / 2.0f + t * kPi / 2.0f;
        points.push_back({radius * std::cos(angle), centre_y + radius * std::sin(angle),
                          std::cos(angle), std::sin(angle)});
    }
    return points;
}

}  // namespace

// Radii about the origin, rounded up so that the sphere encloses the shape: a cube's corner is at
// sqrt(0.75) = 0.86603. They hold at every detail level, as coarser shapes have their points on
// the same surface.
float primitive_bounding_radius(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::kCube:
            return 0.8661f;
        case PrimitiveMesh::kSphere:
            return 0.5001f;
        case PrimitiveMesh::kCylinder:
        case PrimitiveMesh::kCapsule:
            // The cylinder's rim decides, sqrt(0.5^2 + 1^2) = 1.11803; the capsule reaches only 1
            // and fits inside.
            return 1.1181f;
        case PrimitiveMesh::kPlane:
            return 7.0712f;
    }
    // A value outside the enumeration gets the largest radius, which also covers the cube that
    // make_primitive_mesh returns for it.
    return 7.0712f;
}

MeshData make_primitive_mesh(PrimitiveMesh mesh, int detail) {
    // Segments round the axis and steps over a quarter circle, by detail level.
    constexpr int kSegmentsAt[kPrimitiveDetails] = {32, 12, 6, 4};
    constexpr int kStepsAt[kPrimitiveDetails] = {8, 4, 2, 1};
    // Out-of-range details take the nearest level. The cube and the plane ignore it.
    const int level = std::clamp(detail, 0, kPrimitiveDetails - 1);
    const int segments = kSegmentsAt[level];
    const int steps = kStepsAt[level];
    MeshData m;
    switch (mesh) {
        case PrimitiveMesh::kCube:
            return cube();
        case PrimitiveMesh::kSphere: {
            std::vector<ProfilePoint> profile = hemisphere(0.5f, 0.0f, false, steps);
            const std::vector<ProfilePoint> top = hemisphere(0.5f, 0.0f, true, steps);
            // Skips the upper half's first ring, since the lower half already ends on the equator.
            // At the coarsest level that leaves 3 rings of 4 segments, an octahedron of 8
            // triangles.
            profile.insert(profile.end(), top.begin() + 1, top.end());
            add_revolution(m, profile, segments);
            return m;
        }
        case PrimitiveMesh::kCylinder:
            add_revolution(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, segments);
            add_disc(m, 1.0f, 0.5f, true, segments);
            add_disc(m, -1.0f, 0.5f, false, segments);
            return m;
        case PrimitiveMesh::kCapsule: {
            std::vector<ProfilePoint> profile = hemisphere(0.5f, -0.5f, false, steps);
            const std::vector<ProfilePoint> top = hemisphere(0.5f, 0.5f, true, steps);
            // Both equator rings stay here: they are at y = -0.5 and y = 0.5, and the band between
            // them is the capsule's straight side.
            profile.insert(profile.end(), top.begin(), top.end());
            add_revolution(m, profile, segments);
            return m;
        }
        case PrimitiveMesh::kPlane: {
            // 10 x 10 quads, so vertex fog and lighting do not stretch over one huge triangle.
            constexpr int kCells = 10;
            const auto columns = static_cast<std::uint32_t>(kCells + 1);
            for (int z = 0; z <= kCells; ++z) {
                for (int x = 0; x <= kCells; ++x) {
                    add_vertex(m, {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f},
                               {0, 1, 0}, static_cast<float>(x) / kCells,
                               static_cast<float>(z) / kCells);
                }
            }
            for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(kCells); ++z) {
                for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(kCells); ++x) {
                    const std::uint32_t a = z * columns + x;
                    const std::uint32_t b = a + 1;
                    const std::uint32_t c = a + columns;
                    const std::uint32_t d = c + 1;
                    // cross(+z, +x) is +y.
                    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
                }
            }
            return m;
        }
    }
    return cube();
}

// A unit sphere whose positions serve as directions too. The triangles wind inwards, opposite to
// add_revolution's, to face a viewer at the centre.
MeshData make_sky_dome(bool panorama) {
    std::vector<float> rings;
    int segments = 0;
    if (panorama) {
        // The panorama's latitude runs with the angle: rings every 7.5 degrees.
        segments = 48;
        for (int step = -12; step <= 12; ++step) {
            rings.push_back(static_cast<float>(step) * kPi / 24.0f);
        }
    } else {
        // The gradient runs with the square root of a direction's height, so rings at heights
        // (k / N)^2 step the colour evenly. Along a ring the colour does not change, and a few
        // segments do.
        constexpr int kGradientSteps = 12;
        segments = 16;
        for (int k = -kGradientSteps; k <= kGradientSteps; ++k) {
            const float t = static_cast<float>(k) / kGradientSteps;
            // copysign puts back the sign that squaring loses, so rings below the horizon mirror
            // those above. For k = 6, t is 0.5, the height 0.25 and the elevation about 14.5
            // degrees.
            rings.push_back(std::asin(std::copysign(t * t, t)));
        }
    }
    MeshData m;
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const float e : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            // The middle of the panorama, u = 0.5, looks along +z and u = 0.75 along +x; the seam
            // is at -z.
            const float longitude = (u - 0.5f) * 2.0f * kPi;
            const Vec3 d{std::sin(longitude) * std::cos(e), std::sin(e),
                         std::cos(longitude) * std::cos(e)};
            add_vertex(m, d, d, u, e / kPi + 0.5f);
        }
    }
    const auto last = static_cast<std::uint32_t>(rings.size() - 1);
    for (std::uint32_t r = 0; r < last; ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * columns + s;
            const std::uint32_t c = a + columns;
            // The poles' rings are points: one triangle of each quad there.
            if (r > 0) {
                m.indices.insert(m.indices.end(), {a, c, a + 1});
            }
            if (r + 1 < last) {
                m.indices.insert(m.indices.end(), {a + 1, c, c + 1});
            }
        }
    }
    return m;
}

ContentMeshData make_content_mesh(const Mesh& mesh) {
    ContentMeshData out;
    out.data.vertices.reserve(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        // Normals and colours may be shorter than the positions: vertices without one point up and
        // are white.
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0.0f, 1.0f, 0.0f};
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{1.0f, 1.0f, 1.0f, 1.0f};
        out.data.vertices.push_back(
            {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {0.0f, 0.0f}, {c.r, c.g, c.b}});
    }
    for (const MeshSubMesh& sub : mesh.sub_meshes) {
        const auto first = static_cast<std::uint32_t>(out.data.indices.size());
        out.data.indices.insert(out.data.indices.end(), sub.triangles.begin(), sub.triangles.end());
        // Indices are copied unchanged, as all sub-meshes share one vertex list. Sub-meshes of 6
        // and 3 indices give the ranges (0, 6) and (6, 3); an empty one still gets a range, so
        // ranges and sub-meshes keep the same numbering.
        out.sub_mesh_ranges.emplace_back(first, static_cast<std::uint32_t>(sub.triangles.size()));
    }
    return out;
}

}  // namespace platform
