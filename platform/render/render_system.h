#pragma once

// The render model of one engine: shaders by name, materials and textures read from content
// (each file once), the scene's render settings, the cameras and renderers that are enabled,
// and a record of what the last render step drew. Installed once by whoever builds the engine,
// after the device services (the screen gives cameras their aspect ratio):
//
//     install_services(engine);
//     install_render(engine);
//
// Step 9 of a frame renders: each enabled camera by increasing depth (ties in the order they
// were enabled), between the before- and after-render calls of the CameraListeners on its
// object. Headless nothing is drawn; passes() tells what would be, until the next render step.
// A camera whose target texture has been released, or whose viewport has no pixels on its
// target, renders nothing: its listeners are not called and it has no pass.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

class Engine;

// Which way round the corners of a front face run on the target, y up.
enum class FrontFace { kCounterClockwise, kClockwise };

struct RenderPass {
    Handle<Camera> camera;
    // nullptr: the screen.
    std::shared_ptr<RenderTexture> target;
    Mat4 world_to_camera;
    Mat4 projection;
    int culling_mask = -1;
    ClearFlags clear_flags = ClearFlags::kSkybox;
    Color background;
    // The sky drawn when clearing to the skybox: the camera's Skybox, else the scene's.
    std::shared_ptr<Material> sky;
    // The camera's viewport on the target.
    PixelRect viewport;
    // Back faces are kept and front faces culled (mirrored views).
    bool culling_inverted = false;
    // What a backend culls by: triangles facing the other way are dropped (camera.h states
    // the rule).
    FrontFace front_face() const {
        return culling_inverted ? FrontFace::kCounterClockwise : FrontFace::kClockwise;
    }
    // Enabled lights, in the order they were enabled.
    std::vector<Handle<Light>> lights;
    // Enabled renderers on layers in the culling mask, in the order they were enabled.
    std::vector<Handle<MeshRenderer>> renderers;
};

class RenderSystem : public EngineSystem {
public:
    static constexpr const char* kDefaultShader = "Standard";

    explicit RenderSystem(Engine& engine);

    // Throws std::logic_error naming install_render when the engine has none.
    static RenderSystem& of(Engine& engine);

    RenderSettings& settings() { return settings_; }

    // The shader of that name, made on first use.
    std::shared_ptr<Shader> shader(std::string_view name);
    const std::shared_ptr<Material>& default_material() const { return default_material_; }

    // `path` relative to the content folder. The same path gives the same object each time;
    // a file that cannot be read is named with its fault.
    Result<std::shared_ptr<Material>> load_material(const std::string& path);
    // Fails naming the file and the fault when it cannot be read.
    Result<std::shared_ptr<Texture>> load_texture(const std::string& path);
    // A mesh file (mesh.h gives the form), read once: the same path gives the same mesh.
    Result<std::shared_ptr<const Mesh>> load_mesh(const std::string& path);

    bool invert_culling() const { return invert_culling_; }
    void set_invert_culling(bool invert) { invert_culling_ = invert; }

    const std::vector<RenderPass>& passes() const { return passes_; }

    // Called as each is enabled: it goes behind the ones enabled before it.
    void add_camera(Camera& camera);
    void add_renderer(MeshRenderer& renderer);
    void add_light(Light& light);

    // Enabled lights, in the order they were enabled.
    std::vector<Light*> lights();

    void render(Engine& engine) override;
    void on_scene_unloading(Scene& scene) override;

private:
    template <typename T>
    static void prune(std::vector<Handle<T>>& list);
    // Puts `item` last, where an item enabled now belongs, dropping its earlier entry.
    template <typename T>
    static void enlist(std::vector<Handle<T>>& list, T& item);

    Engine& engine_;
    RenderSettings settings_;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
    std::shared_ptr<Material> default_material_;
    bool invert_culling_ = false;
    std::vector<Handle<Camera>> cameras_;
    std::vector<Handle<MeshRenderer>> renderers_;
    std::vector<Handle<Light>> lights_;
    std::vector<RenderPass> passes_;
    // Scratch of render(), kept so that a frame asks for no memory once the scene has settled.
    RenderPass spare_pass();
    std::vector<RenderPass> spare_passes_;
    std::vector<Handle<Camera>> order_;
    std::vector<Handle<Component>> listeners_;
};

// Adds the render model to `engine`. Throws std::logic_error when the engine has no device
// services yet or already has a render model.
RenderSystem& install_render(Engine& engine);

}  // namespace platform
