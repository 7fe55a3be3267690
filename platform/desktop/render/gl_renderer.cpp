/*
 * Draws the engine's render passes with OpenGL. For each pass, draw_pass() picks the framebuffer,
 * clears it, has collect() cull the renderers into a sorted item list, uploads one block of
 * instance matrices and draws runs of like items with instancing, the sky falling between opaque
 * and blended items. Primitives are uploaded at construction and content meshes on first use. The
 * item and instance lists are refilled for each pass, while drawn_targets_ grows through the
 * frame, so pass order decides which reflections can be shown. Construction, drawing and
 * destruction need a current GL context.
 */
#include "platform/desktop/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/desktop/render/primitive_meshes.h"
#include "platform/services/services.h"

namespace platform {

namespace {

void set_color(GLint location, Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// The factor scales red, green and blue; alpha is dropped because these uniforms have three parts.
void set_rgb(GLint location, Color c, float factor) {
    glUniform3f(location, c.r * factor, c.g * factor, c.b * factor);
}

// Not transposed: the matrices are stored by column, element (row, column) at m[column * 4 + row],
// as GL expects.
void set_matrix(GLint location, const Mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

// _Color wins over _BaseColor, and a material with neither gets the default Color. _Alpha
// multiplies the colour's own alpha: 0.8 with an _Alpha of 0.5 gives 0.4, which collect() then
// treats as blended.
Color material_color(const Material& material) {
    Color c =
        material.find_color("_Color").value_or(material.find_color("_BaseColor").value_or(Color{}));
    if (const auto alpha = material.find_float("_Alpha")) {
        c.a *= *alpha;
    }
    return c;
}

// Null when the material has neither texture, which look_of() turns into the plain look.
std::shared_ptr<Texture> material_texture(const Material& material) {
    if (auto t = material.find_texture("_MainTex")) {
        return t;
    }
    return material.find_texture("_BaseMap");
}

// GL takes an offset into the bound buffer in place of a pointer.
const void* buffer_offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Decided by the shader's name, case included. The material must have a shader, as it is
// dereferenced without a test.
bool is_unlit(const Material& material) {
    return material.shader()->name().find("Unlit") != std::string::npos;
}

// The water shader's levels of detail: from 200 up it draws the reflection.
constexpr int kReflectionLod = 200;
constexpr float kDefaultReflectionIntensity = 0.3f;

// A strip hanging `depth` below a chunk's edge, facing out of the chunk. `top` gives the
// chunk's copy of a sample; the strip's lower corners are new vertices.
template <typename Copy>
void add_skirt(const MeshChunkEdge& edge, float depth, const Copy& top,
               std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices) {
    // Returns a copy and looks the vertex up anew each time, because the vector may move its
    // storage as vertices are added.
    const auto position = [&vertices](std::uint32_t i) {
        const MeshVertex& v = vertices[i];
        return Vec3{v.position[0], v.position[1], v.position[2]};
    };
    std::uint32_t upper_previous = 0;
    std::uint32_t lower_previous = 0;
    for (std::size_t k = 0; k < edge.samples.size(); ++k) {
        // This call may itself append a vertex, so it comes before the read of vertices[upper] and
        // before the lower corner's index is taken from the size.
        const std::uint32_t upper = top(edge.samples[k]);
        // The lower corner keeps the upper one's normal, uv and colour, so the strip is shaded
        // like the edge it hangs from.
        MeshVertex below = vertices[upper];
        below.position[1] -= depth;
        const auto lower = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(below);
        // Each sample after the first closes one quad with the sample before it: 5 samples give 4
        // quads, or 24 indices. An edge of one sample adds no triangles.
        if (k > 0) {
            // Corners in the order that faces out (the front face's rule of the render model).
            const Vec3 a = position(upper_previous);
            // The triangle's normal, from the cross product, is compared with the edge's outward
            // direction. The samples may run either way along the edge, and the wrong winding
            // would be removed by back-face culling.
            const bool outward =
                dot(cross(position(upper) - a, position(lower) - a), edge.outward) > 0.0f;
            if (outward) {
                indices.insert(indices.end(), {upper_previous, upper, lower, upper_previous, lower,
                                               lower_previous});
            } else {
                indices.insert(indices.end(), {upper_previous, lower, upper, upper_previous,
                                               lower_previous, lower});
            }
        }
        upper_previous = upper;
        lower_previous = lower;
    }
}

}  // namespace

// Relies on draw() listing a target after its pass is drawn, so a reflection must come earlier in
// the pass order than the water that shows it. Otherwise the water falls back to the textured or
// plain look.
GlRenderer::Look GlRenderer::look_of(const Material& material) const {
    if (material.shader()->name() == "Water" &&
        material.shader()->maximum_lod() >= kReflectionLod) {
        // Only a reflection drawn in this frame: one whose camera has stopped holds an old view.
        const std::shared_ptr<Texture> reflection = material.find_texture("_ReflectionTex");
        if (reflection && std::find(drawn_targets_.begin(), drawn_targets_.end(),
                                    reflection.get()) != drawn_targets_.end()) {
            return Look::kReflective;
        }
    }
    return material_texture(material) ? Look::kTextured : Look::kPlain;
}

// Each look's enum value is its index in lit_. For the sky, index 0 is the gradient and 1 the
// panorama, for program and dome alike, and draw_sky() depends on that pairing.
GlRenderer::GlRenderer(TextureCache& textures) : textures_(textures) {
    for (const LitLook look : {LitLook::kPlain, LitLook::kTextured, LitLook::kReflective}) {
        lit_[static_cast<int>(look)] = LitProgram::link(look);
    }
    sky_[0] = SkyProgram::link(false);
    sky_[1] = SkyProgram::link(true);
    sky_domes_[0] = upload(make_sky_dome(false));
    sky_domes_[1] = upload(make_sky_dome(true));
    glGenBuffers(1, &instance_vbo_);

    // One opaque white texel, bound by bind_material() when the texture cache has no image to
    // give.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter needs mipmaps, and without them the texture would count as
    // incomplete; nearest needs just this one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const PrimitiveMesh kinds[] = {PrimitiveMesh::kCube, PrimitiveMesh::kSphere,
                                   PrimitiveMesh::kCylinder, PrimitiveMesh::kCapsule,
                                   PrimitiveMesh::kPlane};
    // Each detail of each kind is uploaded now, so changing detail while drawing is only a choice
    // of mesh.
    for (PrimitiveMesh kind : kinds) {
        for (int detail = 0; detail < kPrimitiveDetails; ++detail) {
            meshes_[static_cast<int>(kind)][detail] = upload(make_primitive_mesh(kind, detail));
        }
    }
    glBindVertexArray(0);
}

// Builds the buffers and records their layout in a vertex array. Attributes 0 to 3 are per vertex;
// 4 to 10 are left for the instance matrices that bind_instances() sets.
GlRenderer::Mesh GlRenderer::upload(const MeshData& data) {
    Mesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ebo);
    // The element buffer binding is part of the vertex array, so the array has to be bound already
    // and must not lose this binding before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          buffer_offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          buffer_offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          buffer_offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          buffer_offset(offsetof(MeshVertex, color)));
    mesh.index_count = static_cast<int>(data.indices.size());
    // Unbound so that a later element buffer bind cannot change this mesh's array.
    glBindVertexArray(0);
    return mesh;
}

// GL ignores the name 0, so releasing an empty mesh does nothing; the reset makes a second release
// harmless too.
void GlRenderer::release(Mesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ebo);
    mesh = Mesh{};
}

// Uploads a mesh on first use and finds it by address afterwards, so later changes to the same
// mesh object are not picked up. collect() keeps pointers to the returned entries while it adds
// others, so the container must not move its elements.
const GlRenderer::ContentMesh& GlRenderer::content_mesh(
    const std::shared_ptr<const platform::Mesh>& mesh) {
    auto it = content_meshes_.find(mesh.get());
    if (it == content_meshes_.end()) {
        ContentMeshData data = make_content_mesh(*mesh);
        std::vector<ContentMesh::Chunk> chunks;
        // A chunked mesh has one sub-mesh, which its chunks draw in parts.
        if (mesh->sub_meshes.size() == 1 && !mesh->chunks.empty()) {
            // The largest index serves as the mark for a vertex not yet copied.
            constexpr std::uint32_t kNone = ~std::uint32_t{0};
            // For each of the mesh's vertices, where its latest copy went. The table is shared by
            // all chunks instead of being cleared for each.
            std::vector<std::uint32_t> copy_of(data.data.vertices.size(), kNone);
            std::vector<MeshVertex> vertices;
            std::vector<std::uint32_t> indices;
            // The sub-mesh, drawn whole where chunks are not used, comes first.
            indices = data.data.indices;
            for (const MeshChunk& source : mesh->chunks) {
                ContentMesh::Chunk& chunk = chunks.emplace_back();
                chunk.low = source.bounds_min;
                chunk.high = source.bounds_max;
                chunk.centre = (source.bounds_min + source.bounds_max) * 0.5f;
                // Half the box's diagonal: a box of 6 by 2 by 3 has a diagonal of 7 and so a
                // radius of 3.5.
                chunk.radius = (source.bounds_max - source.bounds_min).length() * 0.5f;
                // Each chunk draws its own copy of its vertices, so that the indices of a
                // draw span only the chunk: a software rasteriser shades every vertex between
                // a draw's lowest and highest index.
                const auto first_vertex = static_cast<std::uint32_t>(vertices.size());
                const auto copy = [&](std::uint32_t index) {
                    // A copy below first_vertex belongs to an earlier chunk and is not reused. If
                    // this chunk starts at 100, a vertex last copied to 40 is copied again, while
                    // one copied to 103 is shared. kNone needs its own test, being larger than any
                    // first_vertex.
                    if (copy_of[index] < first_vertex || copy_of[index] == kNone) {
                        copy_of[index] = static_cast<std::uint32_t>(vertices.size());
                        vertices.push_back(data.data.vertices[index]);
                    }
                    return copy_of[index];
                };
                // The levels of one chunk share its vertex copies; only their index ranges differ.
                for (std::size_t l = 0; l < source.levels.size(); ++l) {
                    const auto first = static_cast<std::uint32_t>(indices.size());
                    for (const std::uint32_t index : source.levels[l]) {
                        indices.push_back(copy(index));
                    }
                    // There may be fewer edge lists than levels; a level without one gets no
                    // skirt.
                    if (l < source.edges.size()) {
                        for (const MeshChunkEdge& edge : source.edges[l]) {
                            add_skirt(edge, source.skirt_depth, copy, vertices, indices);
                        }
                    }
                    // The range is measured after the skirts are added, so one draw covers the
                    // surface and its skirts.
                    chunk.levels.emplace_back(first,
                                              static_cast<std::uint32_t>(indices.size()) - first);
                }
            }
            // The chunks' copies go after the mesh's own vertices.
            const auto offset = static_cast<std::uint32_t>(data.data.vertices.size());
            // The copies were numbered from 0, so their indices move up by the mesh's own vertex
            // count: with 1000 vertices, copy 5 becomes 1005. The leading indices still mean the
            // original vertices and stay as they are.
            for (std::size_t i = data.data.indices.size(); i < indices.size(); ++i) {
                indices[i] += offset;
            }
            data.data.vertices.insert(data.data.vertices.end(), vertices.begin(), vertices.end());
            data.data.indices = std::move(indices);
        }
        ContentMesh uploaded{mesh, upload(data.data), std::move(data.sub_mesh_ranges),
                             std::move(chunks), mesh->cell_size};
        it = content_meshes_.emplace(mesh.get(), std::move(uploaded)).first;
    }
    return it->second;
}

// Deletes GL objects, so the context they were made in must still be current.
GlRenderer::~GlRenderer() {
    for (auto& details : meshes_) {
        for (Mesh& mesh : details) {
            release(mesh);
        }
    }
    for (auto& [source, mesh] : content_meshes_) {
        release(mesh.gpu);
    }
    for (Mesh& dome : sky_domes_) {
        release(dome);
    }
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteTextures(1, &white_texture_);
    for (const LitProgram& program : lit_) {
        glDeleteProgram(program.id);
    }
    for (const SkyProgram& program : sky_) {
        glDeleteProgram(program.id);
    }
}

void GlRenderer::draw(Engine& engine, unsigned screen_framebuffer, int screen_width,
                      int screen_height) {
    draw_calls_ = 0;
    // Starts empty each frame, so that a reflection drawn last frame does not count as fresh.
    drawn_targets_.clear();
    RenderSystem& render = RenderSystem::of(engine);
    for (const RenderPass& pass : render.passes()) {
        draw_pass(engine, pass, screen_framebuffer, screen_width, screen_height);
        // Added after the pass is drawn, so that a pass does not find its own target here and
        // sample the texture it is drawing into, unless an earlier pass drew to it.
        if (pass.target) {
            drawn_targets_.push_back(pass.target.get());
        }
    }
    // Leaves the whole screen bound and unscissored for whatever is drawn next, whichever pass
    // came last.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen_width, screen_height);
}

namespace {

// The six planes (a, b, c, d) of a clip matrix's view volume, inside where
// a x + b y + c z + d >= 0, each with a unit normal.
std::array<Vec4, 6> frustum_planes(const Mat4& clip) {
    // Storage is by column, so a row's elements lie four apart.
    const auto row = [&clip](std::size_t i) {
        const auto at = [&](std::size_t column) { return clip.m[column * 4 + i]; };
        return Vec4{at(0), at(1), at(2), at(3)};
    };
    const Vec4 x = row(0);
    const Vec4 y = row(1);
    const Vec4 z = row(2);
    const Vec4 w = row(3);
    // A clip point is inside when -w <= x <= w, and likewise for y and z. Each bound becomes a
    // plane: w + x >= 0 for the left side, w - x >= 0 for the right, and so on.
    std::array<Vec4, 6> planes = {Vec4{w.x + x.x, w.y + x.y, w.z + x.z, w.w + x.w},
                                  Vec4{w.x - x.x, w.y - x.y, w.z - x.z, w.w - x.w},
                                  Vec4{w.x + y.x, w.y + y.y, w.z + y.z, w.w + y.w},
                                  Vec4{w.x - y.x, w.y - y.y, w.z - y.z, w.w - y.w},
                                  Vec4{w.x + z.x, w.y + z.y, w.z + z.z, w.w + z.w},
                                  Vec4{w.x - z.x, w.y - z.y, w.z - z.z, w.w - z.w}};
    for (Vec4& p : planes) {
        // With a unit normal the plane's value is a distance, which inside() can compare with a
        // radius. A plane without a normal is left alone, to avoid dividing by zero.
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (length > 0.0f) {
            p = Vec4{p.x / length, p.y / length, p.z / length, p.w / length};
        }
    }
    return planes;
}

// For matrices that move, turn and scale: the bottom row is ignored and there is no division by w,
// so a projection must not be passed here.
Vec3 transform_point(const Mat4& m, Vec3 p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// The longest of the matrix's three axes: how much it enlarges a sphere at most.
float largest_scale(const Mat4& m) {
    // The length of a column is the scale along that axis: scales of 1, 3 and 2 give 3.
    const auto axis = [&m](std::size_t c) {
        const std::size_t i = c * 4;
        return std::sqrt(m.m[i] * m.m[i] + m.m[i + 1] * m.m[i + 1] + m.m[i + 2] * m.m[i + 2]);
    };
    return std::max({axis(0), axis(1), axis(2)});
}

// Pixels a rounded primitive must cover across, at the adaptive level-of-detail scale 1, to
// be drawn at detail 0, 1 and 2; smaller, it is drawn at the coarsest, a shape of few large
// faces (small triangles are what a software rasteriser spends the most on).
constexpr float kDetailPixels[kPrimitiveDetails - 1] = {96.0f, 24.0f, 10.0f};

// Pixels a renderer must cover across, at the adaptive level-of-detail scale 1, to be drawn at
// all: on the screen, and into a render texture (a reflection or a view in the HUD, where the
// small and far matter least).
constexpr float kScreenMinPixels = 1.0f;
constexpr float kTextureMinPixels = 8.0f;

// Drops a sphere only when it lies wholly behind one plane: with radius 3, a centre 2 behind stays
// and one 4 behind goes. A sphere near a corner may be kept though it is out of view, which costs
// a draw but loses nothing.
bool inside(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
    for (const Vec4& p : planes) {
        if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Fills items_ for one pass in three steps: cull by view volume and size, choose a detail or chunk
// level, then sort. A larger lod_scale makes things count as bigger, so they stay finer and are
// kept further away.
void GlRenderer::collect(const RenderPass& pass, float lod_scale) {
    items_.clear();
    // The matrix goes from world to clip space, so the planes are in world space, like the sphere
    // centres tested against them.
    const std::array<Vec4, 6> planes = frustum_planes(pass.projection * pass.world_to_camera);
    const Mat4 camera_to_world = pass.world_to_camera.inverse();
    // The translation column of the camera's own matrix is its position in the world.
    const Vec3 eye{camera_to_world.m[12], camera_to_world.m[13], camera_to_world.m[14]};
    // A perspective projection has no w term of its own (m[15] == 0); an orthographic one keeps
    // every primitive at its finest.
    const bool perspective = pass.projection.m[15] == 0.0f;
    // How many pixels one unit covers at distance 1. With m[5] = 2 and a viewport 1080 high, that
    // is 1080.
    const float pixels_per_unit_at_one =
        pass.projection.m[5] * static_cast<float>(pass.viewport.height) / 2.0f;
    const float min_pixels = pass.target ? kTextureMinPixels : kScreenMinPixels;
    for (const Handle<MeshRenderer>& handle : pass.renderers) {
        const MeshRenderer* renderer = handle.get();
        // A renderer can be gone by the time its pass is drawn; its handle then gives null.
        if (!renderer) {
            continue;
        }
        const Mat4 model = renderer->render_matrix();
        const ContentMesh* content =
            renderer->mesh_asset ? &content_mesh(renderer->mesh_asset) : nullptr;
        Vec3 centre;
        float radius = 0.0f;
        if (content != nullptr) {
            const Vec3 low = renderer->mesh_asset->bounds_min();
            const Vec3 high = renderer->mesh_asset->bounds_max();
            centre = (low + high) * 0.5f;
            radius = (high - low).length() * 0.5f;
        } else {
            radius = primitive_bounding_radius(renderer->mesh);
        }
        const Vec3 world_centre = transform_point(model, centre);
        const float scale = largest_scale(model);
        const float world_radius = radius * scale;
        if (!inside(planes, world_centre, world_radius)) {
            continue;
        }
        float pixels = 0.0f;
        if (perspective) {
            // The floor avoids a division by zero when the eye is at the centre.
            const float distance = std::max((world_centre - eye).length(), 1e-3f);
            // The sphere's diameter in pixels. At 1080 pixels per unit, a radius of 0.5 at
            // distance 20 covers 54 at scale 1, which keeps it on screen and in a render texture.
            // Orthographic passes skip this test.
            pixels = 2.0f * world_radius * pixels_per_unit_at_one / distance * lod_scale;
            if (pixels < min_pixels) {
                continue;
            }
        }
        if (content != nullptr && !content->chunks.empty()) {
            visible_chunks_.clear();
            // The chunk boxes are aligned to the object's axes, so the nearest point is found by
            // clamping the eye in object space.
            const Vec3 eye_in_object = transform_point(model.inverse(), eye);
            for (const ContentMesh::Chunk& chunk : content->chunks) {
                const Vec3 chunk_centre = transform_point(model, chunk.centre);
                const float chunk_radius = chunk.radius * scale;
                if (!inside(planes, chunk_centre, chunk_radius)) {
                    continue;
                }
                // To the chunk's nearest point: its box is flat and wide, and the distance to
                // its bounding sphere would draw most of a chunk finer than it needs.
                const Vec3 nearest{std::clamp(eye_in_object.x, chunk.low.x, chunk.high.x),
                                   std::clamp(eye_in_object.y, chunk.low.y, chunk.high.y),
                                   std::clamp(eye_in_object.z, chunk.low.z, chunk.high.z)};
                // Measured back in world space so that the object's scale counts, with the same
                // floor against zero when the eye is inside the box.
                const float distance =
                    std::max((transform_point(model, nearest) - eye).length(), 1e-3f);
                // Orthographic passes stay at the finest level.
                int level = 0;
                if (perspective) {
                    const float cell_pixels =
                        content->cell_size * scale * pixels_per_unit_at_one / distance * lod_scale;
                    level =
                        MeshChunk::level_for(cell_pixels, static_cast<int>(chunk.levels.size()));
                }
                visible_chunks_.push_back(chunk.levels[static_cast<std::size_t>(level)]);
            }
            // The visible ranges are worked out once and drawn for each material slot, since a
            // chunked mesh has a single sub-mesh that all slots share.
            for (const std::shared_ptr<Material>& slot : renderer->materials) {
                if (!slot) {
                    continue;
                }
                // Compared with a little slack, so that an alpha a rounding error short of 1 still
                // counts as opaque.
                const bool blended = material_color(*slot).a < 0.999f;
                const bool unlit = is_unlit(*slot);
                const Look look = look_of(*slot);
                for (const auto& [first, count] : visible_chunks_) {
                    items_.push_back(
                        {slot.get(), &content->gpu, model, blended, unlit, look, first, count});
                }
            }
            continue;
        }
        int detail = 0;
        if (content == nullptr && perspective) {
            // Steps to a coarser mesh for each threshold missed: 15 pixels is below 96 and 24 but
            // not below 10, so detail 2. The first test keeps the index inside the table. Content
            // meshes have no such variants and stay at 0.
            while (detail < kPrimitiveDetails - 1 &&
                   pixels < kDetailPixels[static_cast<std::size_t>(detail)]) {
                ++detail;
            }
        }
        const Mesh* mesh =
            content != nullptr ? &content->gpu : &meshes_[static_cast<int>(renderer->mesh)][detail];
        const std::size_t last = renderer->sub_mesh_count() - 1;
        // Slots past the last sub-mesh draw the last sub-mesh again; primitives are one
        // sub-mesh, so every slot draws the whole mesh.
        for (std::size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            if (!renderer->materials[slot]) {
                continue;
            }
            std::uint32_t first = 0;
            auto count = static_cast<std::uint32_t>(mesh->index_count);
            if (content != nullptr && !content->sub_mesh_ranges.empty()) {
                // With two sub-meshes and three slots, the slots draw sub-meshes 0, 1 and 1. The
                // second bound keeps the index inside the uploaded ranges.
                const std::size_t sub =
                    std::min(slot, std::min(last, content->sub_mesh_ranges.size() - 1));
                first = content->sub_mesh_ranges[sub].first;
                count = content->sub_mesh_ranges[sub].second;
            }
            const Material* material = renderer->materials[slot].get();
            const bool blended = material_color(*material).a < 0.999f;
            items_.push_back({material, mesh, model, blended, is_unlit(*material),
                              look_of(*material), first, count});
        }
    }
    // Sorted in place: a stable sort would ask for a buffer every pass.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The position in the list is the last sort key, so equal items keep the order they were
        // collected in and the result does not vary between runs of the sort.
        items_[i].order = static_cast<std::uint32_t>(i);
    }
    // Opaque items must come first, because draw_pass() places the sky at the first blended one
    // and turns blending on just once. Next come look and shader, to change programs seldom, then
    // material, mesh and index range, which puts items that can share an instanced draw side by
    // side. Pointers are compared merely to group equal ones.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) {
            return !a.blended;
        }
        if (a.look != b.look) {
            return a.look < b.look;
        }
        if (a.material->shader() != b.material->shader()) {
            return a.material->shader() < b.material->shader();
        }
        if (a.material != b.material) {
            return a.material < b.material;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.first_index != b.first_index) {
            return a.first_index < b.first_index;
        }
        return a.order < b.order;
    });
}

// Points the bound vertex array's instance attributes at item `first`. The start is moved through
// the attribute offsets, so each draw can count its instances from 0. The mesh's array must be
// bound before the call, as it is what stores these pointers.
void GlRenderer::bind_instances(std::size_t first) const {
    constexpr auto kStride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    const std::size_t base = first * kInstanceFloats * sizeof(float);
    const auto at = [base](std::size_t floats) {
        return buffer_offset(base + floats * sizeof(float));
    };
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // A 4x4 matrix attribute takes four locations, one per column: 4 to 7.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, kStride,
                              at(std::size_t{column} * 4));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + column, 1);
    }
    // The normal matrix follows the 16 floats of the model matrix: its columns start at floats 16,
    // 19 and 22 and take locations 8 to 10.
    for (GLuint column = 0; column < 3; ++column) {
        glEnableVertexAttribArray(8 + column);
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, kStride,
                              at(16 + std::size_t{column} * 3));
        glVertexAttribDivisor(8 + column, 1);
    }
}

void GlRenderer::bind_material(const DrawItem& item) {
    const LitProgram& program = lit_[static_cast<int>(item.look)];
    // Saves a program change when the last one still applies. This holds only while each
    // glUseProgram in this class also updates bound_program_.
    if (program.id != bound_program_) {
        glUseProgram(program.id);
        bound_program_ = program.id;
    }
    const Material& material = *item.material;
    set_color(program.color, material_color(material));
    glUniform1i(program.unlit, item.unlit ? 1 : 0);
    std::shared_ptr<const Texture> texture;
    switch (item.look) {
        case Look::kPlain:
            // The plain look uses no texture, so whatever is bound to unit 0 can stay there.
            return;
        case Look::kTextured:
            texture = material_texture(material);
            break;
        case Look::kReflective:
            texture = material.find_texture("_ReflectionTex");
            glUniform1f(program.reflection, std::clamp(material.find_float("_ReflectionIntensity")
                                                           .value_or(kDefaultReflectionIntensity),
                                                       0.0f, 1.0f));
            break;
    }
    // Goes to unit 0, the unit draw_pass() gave the programs' samplers.
    const unsigned image = textures_.texture(texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image ? image : white_texture_);
}

// Colours fall back in steps: a missing sky, horizon or ground colour takes _Color, and a missing
// _Color takes the pass's background. Without a sky material all three are the background, so the
// dome shows one flat colour.
void GlRenderer::draw_sky(const RenderPass& pass, const Material* sky) {
    Color top = pass.background;
    Color horizon = pass.background;
    Color ground = pass.background;
    unsigned panorama = 0;
    if (sky) {
        const Color base = sky->find_color("_Color").value_or(pass.background);
        top = sky->find_color("_SkyColor").value_or(base);
        horizon = sky->find_color("_HorizonColor").value_or(base);
        ground = sky->find_color("_GroundColor").value_or(base);
        panorama = textures_.texture(material_texture(*sky));
    }
    const SkyProgram& program = sky_[panorama != 0 ? 1 : 0];
    glUseProgram(program.id);
    // Recorded so that the next bind_material() sees that the lit program has to be bound again.
    bound_program_ = program.id;
    Mat4 view = pass.world_to_camera;
    // Without its translation the view only turns, so the dome stays centred on the eye and cannot
    // be approached.
    view.m[12] = view.m[13] = view.m[14] = 0.0f;
    Mat4 projection = pass.projection;
    if (projection.m[15] != 0.0f) {
        // Every direction is straight ahead in an orthographic view; the sky is seen as
        // through a 60-degree lens instead, so that it still has its gradient.
        const float aspect = static_cast<float>(pass.viewport.width) /
                             static_cast<float>(std::max(pass.viewport.height, 1));
        projection = Mat4::perspective(60.0f, aspect, 0.3f, 1000.0f);
    }
    set_matrix(program.view_projection, projection * view);
    set_color(program.sky, top);
    set_color(program.horizon, horizon);
    set_color(program.ground, ground);
    glUniform1i(program.texture, 0);
    if (panorama != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, panorama);
    }
    // At the far plane behind what is drawn already, so that only the pixels left uncovered
    // run the sky's shader.
    glEnable(GL_DEPTH_TEST);
    // Sky at the far plane has the same depth as the cleared buffer, so a plain less-than test
    // would reject it.
    glDepthFunc(GL_LEQUAL);
    // The dome is seen from inside, where culling could remove it. The caller turns culling back
    // on.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The sky only tests depth and leaves the buffer as the opaque items wrote it.
    glDepthMask(GL_FALSE);
    const Mesh& dome = sky_domes_[panorama != 0 ? 1 : 0];
    glBindVertexArray(dome.vao);
    glDrawElements(GL_TRIANGLES, dome.index_count, GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    ++draw_calls_;
}

// Draws one pass, setting the GL state it needs instead of relying on the pass before. The
// viewport is fitted to the target first, and a pass with nothing left to cover ends before
// touching GL state.
void GlRenderer::draw_pass(Engine& engine, const RenderPass& pass, unsigned screen_framebuffer,
                           int screen_width, int screen_height) {
    unsigned framebuffer = screen_framebuffer;
    int target_height = screen_height;
    int target_width = screen_width;
    if (pass.target) {
        framebuffer = textures_.framebuffer(pass.target);
        // Framebuffer 0 is GL's default one, so going on without a usable target would draw this
        // pass into the window.
        if (framebuffer == 0) {
            return;
        }
        target_width = pass.target->width();
        target_height = pass.target->height();
    }
    const PixelRect v = pass.viewport;
    const int x = std::clamp(v.x, 0, target_width);
    const int y = std::clamp(v.y, 0, target_height);
    // Cut at the target's edge: x 1800 and width 400 in a target 1920 wide leave 120.
    const int w = std::min(v.width, target_width - x);
    const int h = std::min(v.height, target_height - y);
    // Also keeps the divisions by w and h further down from meeting a zero.
    if (w <= 0 || h <= 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so this keeps the clear inside the
    // pass's own rectangle.
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the write masks too; with depth writes left off, the depth buffer would not be
    // cleared.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    switch (pass.clear_flags) {
        case ClearFlags::kSolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b,
                         pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::kSkybox:  // the sky is drawn over the colour
        case ClearFlags::kDepth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::kNothing:
            break;
    }

    // The adaptive-performance service scales the distances at which primitives get coarser.
    float lod_scale = 1.0f;
    // The service is optional; without it the scale stays 1.
    if (Services* services = engine.system<Services>()) {
        lod_scale = services->adaptive_performance().lod_scale();
    }
    collect(pass, lod_scale);
    const RenderSettings& settings = RenderSystem::of(engine).settings();
    // With no light in the pass the colour is black, so only ambient light remains and the
    // direction does not matter.
    Vec3 light_direction{0.0f, -1.0f, 0.0f};
    Color light_color{0.0f, 0.0f, 0.0f, 1.0f};
    // The first light that still exists lights the pass and the rest are ignored. Its intensity is
    // multiplied into the colour, as no uniform carries it separately.
    for (const Handle<Light>& handle : pass.lights) {
        if (const Light* light = handle.get()) {
            light_direction = light->direction().normalized();
            light_color =
                Color{light->color.r * light->intensity, light->color.g * light->intensity,
                      light->color.b * light->intensity, 1.0f};
            break;
        }
    }
    const bool flat = settings.ambient_mode == AmbientMode::kFlat;
    const float ambient = settings.ambient_intensity;
    // Uniform values belong to a program, so each lit program gets the pass's values even if no
    // item ends up using it.
    for (const LitProgram& program : lit_) {
        glUseProgram(program.id);
        bound_program_ = program.id;
        set_matrix(program.view, pass.world_to_camera);
        set_matrix(program.projection, pass.projection);
        glUniform1i(program.texture, 0);
        glUniform3f(program.light_direction, light_direction.x, light_direction.y,
                    light_direction.z);
        set_rgb(program.light_color, light_color, 1.0f);
        // In flat mode the sky, equator and ground colours are all the same, which removes the
        // gradient without a separate shader path.
        set_rgb(program.ambient_sky, flat ? settings.ambient_light : settings.ambient_sky_color,
                ambient);
        set_rgb(program.ambient_equator,
                flat ? settings.ambient_light : settings.ambient_equator_color, ambient);
        set_rgb(program.ambient_ground,
                flat ? settings.ambient_light : settings.ambient_ground_color, ambient);
        glUniform1i(program.fog, settings.fog ? 1 : 0);
        set_rgb(program.fog_color, settings.fog_color, 1.0f);
        glUniform2f(program.fog_range, settings.fog_start, settings.fog_end);
        // Origin and reciprocal size, enough to turn a window pixel into 0..1 across the viewport:
        // for a width of 800 the factor is 0.00125.
        glUniform4f(program.viewport, static_cast<float>(x), static_cast<float>(y),
                    1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Asked of each pass, since the winding that faces the camera can differ between passes; the
    // wrong one would cull the visible sides.
    glFrontFace(pass.front_face() == FrontFace::kClockwise ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    // Every item's instance data in draw order, in one upload for the pass.
    instances_.resize(items_.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        float* out = &instances_[i * kInstanceFloats];
        const Mat4& model = items_[i].model;
        std::copy(model.m.begin(), model.m.end(), out);
        // The inverse transposed keeps normals at right angles to the surface under uneven scale:
        // a scale of 2 along x becomes 0.5 for the normals. Their length changes as well.
        const Mat4 normals = model.inverse().transposed();
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t row = 0; row < 3; ++row) {
                // Takes the upper 3x3 part, packed without gaps from float 16, the layout
                // bind_instances() describes to GL.
                out[16 + column * 3 + row] = normals.m[column * 4 + row];
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // New storage each pass, so GL need not wait for draws still reading the previous data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
    // Null forces the first item to bind its material.
    const Material* bound_material = nullptr;
    bool blending = false;
    // The sky goes after the opaque items and before the blended ones.
    bool sky_pending = pass.clear_flags == ClearFlags::kSkybox;
    // Runs one step past the last item, so that the sky is still drawn when nothing is blended or
    // the list is empty.
    for (std::size_t first = 0; first <= items_.size();) {
        if (sky_pending && (first == items_.size() || items_[first].blended)) {
            draw_sky(pass, pass.sky.get());
            sky_pending = false;
            // draw_sky() turned culling off and changed the program and perhaps the texture, so
            // culling is restored and the next item must bind its material again.
            glEnable(GL_CULL_FACE);
            bound_material = nullptr;
        }
        if (first == items_.size()) {
            break;
        }
        const DrawItem& item = items_[first];
        // One draw for the run of items that differ only in their model matrix.
        std::size_t end = first + 1;
        // If items 0 to 4 share all of these and item 5 does not, end stops at 5 and one draw
        // covers five instances. The sort has already put such items together.
        while (end < items_.size() && items_[end].material == item.material &&
               items_[end].mesh == item.mesh && items_[end].first_index == item.first_index &&
               items_[end].index_count == item.index_count && items_[end].blended == item.blended) {
            ++end;
        }
        // Happens once per pass, as blended items are last. It also has to follow the sky, which
        // turns blending off and depth writes on. Blended surfaces still test depth but do not
        // write it, so they cannot hide one another.
        if (item.blended && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (item.material != bound_material) {
            bind_material(item);
            bound_material = item.material;
        }
        glBindVertexArray(item.mesh->vao);
        // Must follow the vertex array bind, or the instance pointers would be stored in the
        // previous mesh's array.
        bind_instances(first);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(item.index_count), GL_UNSIGNED_INT,
            buffer_offset(static_cast<std::size_t>(item.first_index) * sizeof(std::uint32_t)),
            static_cast<GLsizei>(end - first));
        ++draw_calls_;
        first = end;
    }
    // Depth writes go back on for later clears, and blending and culling go off, so code drawing
    // after the pass does not inherit them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace platform
