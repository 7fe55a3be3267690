#pragma once

// Draws the render model's passes with OpenGL 3.3 core: each camera's clear (sky, colour,
// depth or nothing) in its viewport, then its renderers sorted by shader, material and mesh
// (those outside the camera's view left out, the rounded primitives coarser the smaller they
// are on screen), each run of one material on one mesh in one instanced draw, lit by the first
// directional light and the scene's ambient light, with the scene's distance fog
// (RenderSettings). A pass whose target is a render texture draws into that texture's own
// framebuffer; the others into the frame buffer bound as the screen. Needs a current context; one
// per context.
//
// Material properties read: "_Color" (else "_BaseColor", else white), "_MainTex" (else
// "_BaseMap"), "_Alpha" (a factor on the colour's alpha; below 1 the draw is blended after
// the opaque ones). Shaders whose name contains "Unlit" are not lit. A sky material gives
// "_SkyColor" (top), "_HorizonColor" and "_GroundColor", else its "_Color" everywhere, or
// "_MainTex" as a panorama (longitude across, latitude up). A material of the "Water" shader
// whose shader allows level of detail 200 or more (the reflection on) blends its
// "_ReflectionTex" into its colour by "_ReflectionIntensity" (0.3 when not set). The water's
// shore line ("_ShoreLineIntensity") is not drawn: it needs the depth of the scene behind the
// water, which this renderer does not keep.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/desktop/render/primitive_meshes.h"
#include "platform/desktop/render/shader_programs.h"
#include "platform/desktop/render/texture_cache.h"
#include "platform/render/render_system.h"

namespace platform {

class Engine;

class GlRenderer {
public:
    GlRenderer(TextureCache& textures);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // `screen_framebuffer` is what passes without a target draw into, `screen_width` x
    // `screen_height` pixels.
    void draw(Engine& engine, unsigned screen_framebuffer, int screen_width, int screen_height);

    // Draw calls of the last draw(), after batching.
    std::size_t draw_calls() const { return draw_calls_; }

private:
    struct Mesh {
        unsigned vao = 0;
        unsigned vbo = 0;
        unsigned ebo = 0;
        int index_count = 0;
    };
    struct ContentMesh {
        // Held so that the address stays this mesh's while the upload is kept.
        std::shared_ptr<const platform::Mesh> source;
        Mesh gpu;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sub_mesh_ranges;
        // A height field's chunks: a box and a bounding sphere in the object's units and, by level
        // of detail, the (first index, index count) of its triangles.
        struct Chunk {
            Vec3 low;
            Vec3 high;
            Vec3 centre;
            float radius = 0.0f;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
        };
        std::vector<Chunk> chunks;
        float cell_size = 0.0f;
    };
    using Look = LitLook;
    Look look_of(const Material& material) const;
    struct DrawItem {
        const Material* material;
        const Mesh* mesh;
        Mat4 model;
        bool blended;
        bool unlit;
        Look look;
        std::uint32_t first_index;
        std::uint32_t index_count;
        // Where the item was collected: the last key of the draw order.
        std::uint32_t order = 0;
    };
    static Mesh upload(const MeshData& data);
    static void release(Mesh& mesh);
    // The upload of a mesh from content, made on its first draw.
    const ContentMesh& content_mesh(const std::shared_ptr<const platform::Mesh>& mesh);
    void draw_pass(Engine& engine, const RenderPass& pass, unsigned screen_framebuffer,
                   int screen_width, int screen_height);
    void draw_sky(const RenderPass& pass, const Material* sky);
    // The pass's renderers whose bounding sphere is in its view volume, the rounded primitives
    // at the detail their size on screen asks for.
    void collect(const RenderPass& pass, float lod_scale);
    // Makes the item's program (its Look) current and sets its material.
    void bind_material(const DrawItem& item);
    // Points the bound mesh's instance attributes at the pass's instance data from item `first`.
    void bind_instances(std::size_t first) const;

    TextureCache& textures_;
    // By Look.
    LitProgram lit_[3];
    // Gradient and panorama.
    SkyProgram sky_[2];
    unsigned bound_program_ = 0;
    // Gradient and panorama.
    Mesh sky_domes_[2];
    unsigned white_texture_ = 0;
    Mesh meshes_[5][kPrimitiveDetails];
    std::unordered_map<const platform::Mesh*, ContentMesh> content_meshes_;
    std::vector<DrawItem> items_;
    // The (first index, index count) of the chunks of one renderer in view, reused.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> visible_chunks_;
    // Per item in draw order: the model matrix (16 floats) and the normal matrix (9).
    static constexpr std::size_t kInstanceFloats = 25;
    std::vector<float> instances_;
    unsigned instance_vbo_ = 0;
    std::size_t draw_calls_ = 0;
    // The render textures drawn into so far in this draw().
    std::vector<const Texture*> drawn_targets_;
};

}  // namespace platform
