/*
 * Loads and shares shaders, textures, meshes and materials, and each frame turns the enabled
 * cameras, lights and renderers into a list of render passes. The load functions look in a cache
 * first, keyed by the path as written, and store only what loaded without a fault. Components
 * enlist themselves, and the ones that are gone or disabled are dropped when the lists are next
 * pruned. render() calls the camera's listeners around the making of each pass; since they run
 * outside code that may destroy or disable components, what it goes on to use is held by handles
 * and checked again.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/core/detail/content_json.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/render/camera_listener.h"
#include "platform/render/skybox.h"
#include "platform/services/services.h"

namespace platform {

namespace {

using detail::fail;
using detail::JsonKey;
using detail::JsonNode;
using detail::JsonType;
using detail::require;

// Succeeds when `path` names a file inside the content folder.
Status check_content_path(const std::string& path) {
    // The check is on the text of the path alone. Whole parts are compared, so "a/../b.png" is
    // refused although it would lead back inside, while "a..b.png" passes.
    const std::filesystem::path p(path);
    if (path.empty()) {
        return make_error("the path is empty");
    }
    if (p.is_absolute()) {
        return make_error("the path must be relative to the content folder, not " + path);
    }
    for (const auto& part : p) {
        if (part == "..") {
            return make_error("the path " + path + " leaves the content folder");
        }
    }
    return {};
}

Result<Color> read_color(const JsonNode& j) {
    // The size check also bounds the loop below, which writes into four floats.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return make_error("expected [r, g, b] or [r, g, b, a], found " + j.describe());
    }
    // Alpha starts at 1, so [0.2, 0.4, 0.6] is read as opaque. Values are taken as they are,
    // without clamping to 0..1.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return make_error("expected numbers in the colour, found " + j.describe());
        }
        c[i] = static_cast<float>(j[i].as_number());
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// Bit n of the mask stands for layer n: mask 5 (binary 101) takes layers 0 and 2, and mask -1
// takes all 32.
bool is_on_layer_mask(int mask, int layer) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // are on no mask.
    if (layer < 0 || layer > 31) {
        return false;
    }
    return ((static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// Sets the float, colour and texture properties of a material file on `material`; the fault
// when one is not right. Throws std::invalid_argument for a name given two kinds.

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    default_material_ = std::make_shared<Material>(shader(kDefaultShader), "Default");
}

RenderSystem& RenderSystem::of(Engine& engine) {
    if (RenderSystem* r = engine.system<RenderSystem>()) {
        return *r;
    }
    throw std::logic_error(
        "this engine has no render model: install_render(engine) was not called");
}

// One Shader object per name, made on first request. It cannot report an unknown name: whatever is
// asked for gets a shader.
std::shared_ptr<Shader> RenderSystem::shader(std::string_view name) {
    if (auto it = shaders_.find(name); it != shaders_.end()) {
        return it->second;
    }
    auto made = std::make_shared<Shader>(std::string(name));
    shaders_.emplace(std::string(name), made);
    return made;
}

Result<std::shared_ptr<Texture>> RenderSystem::load_texture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    if (const Status checked = check_content_path(path); !checked) {
        return make_error("texture: " + checked.error());
    }
    // Only the width and height are taken from the file here; the texture remembers its path
    // through set_file.
    const Result<ImageSize> size = read_png_size(engine_.content_dir() / path);
    if (!size) {
        return make_error("texture " + path + ": " + size.error());
    }
    // The texture is named after the file without folder or extension: "textures/wood.png" gives
    // "wood".
    auto texture = std::make_shared<Texture>(std::filesystem::path(path).stem().string(),
                                             size.value().width, size.value().height);
    texture->set_file(path);
    textures_.emplace(path, texture);
    return texture;
}

Result<std::shared_ptr<const Mesh>> RenderSystem::load_mesh(const std::string& path) {
    if (auto it = meshes_.find(path); it != meshes_.end()) {
        return it->second;
    }
    if (const Status checked = check_content_path(path); !checked) {
        return make_error("mesh: " + checked.error());
    }
    const std::filesystem::path file = engine_.content_dir() / path;
    std::error_code ec;
    // With an error code, exists() returns false instead of throwing when the file cannot be
    // examined, so that case gets this message too.
    if (!std::filesystem::exists(file, ec)) {
        return make_error("mesh " + path + ": no such file under " +
                          engine_.content_dir().string());
    }
    Result<Mesh> mesh = Mesh::read_file(file, path);
    if (!mesh) {
        return make_error(mesh.error());
    }
    auto shared = std::make_shared<Mesh>(std::move(mesh).value());
    // Set while the mesh can still be changed; callers receive it as const. The field codec writes
    // this path back out.
    shared->set_file(path);
    meshes_.emplace(path, shared);
    return std::shared_ptr<const Mesh>(shared);
}

Result<std::shared_ptr<Material>> RenderSystem::load_material(const std::string& path) {
    if (auto it = materials_.find(path); it != materials_.end()) {
        return it->second;
    }
    if (const Status checked = check_content_path(path); !checked) {
        return make_error("material: " + checked.error());
    }
    const std::filesystem::path file = engine_.content_dir() / path;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return make_error("material " + path + ": no such file under " +
                          engine_.content_dir().string());
    }
    // The lambda relies on fail() and require() not returning after a fault, as the lines after
    // them use what was checked. Its outcome comes back as a Result, and nothing is cached unless
    // the whole file was read.
    Result<std::shared_ptr<Material>> result = detail::guard_content(path, [&] {
        const detail::JsonDocument parsed = require(detail::read_json_file(file, path));
        const JsonNode& doc = parsed.root();
        if (!doc.is_object()) {
            fail(path, "", "expected an object with \"shader\", found " + doc.describe());
        }
        require(detail::check_keys(
            doc,
            {JsonKey{"shader"}, JsonKey{"floats", JsonType::kObject},
             JsonKey{"colors", JsonType::kObject}, JsonKey{"textures", JsonType::kObject}},
            path, ""));
        const JsonNode* shader_name = doc.find("shader");
        if (shader_name == nullptr || !shader_name->is_string() || shader_name->text().empty()) {
            fail(path, "", "\"shader\" must name a shader");
        }
        auto material = std::make_shared<Material>(shader(shader_name->text()),
                                                   std::filesystem::path(path).stem().string());
        material->set_file(path);
        // Looks for repeated names within a group before any property is set. The groups are then
        // applied as floats, colours, textures, whatever their order in the file.
        for (const char* group : {"floats", "colors", "textures"}) {
            if (const JsonNode* values = doc.find(group)) {
                require(detail::check_unique_keys(*values, path, group));
            }
        }
        if (const JsonNode* floats = doc.find("floats")) {
            for (const JsonNode& value : *floats) {
                if (!value.is_number()) {
                    fail(path, "",
                         "float " + detail::quoted_text(value.key()) +
                             ": expected a number, found " + value.describe());
                }
                material->set_float(std::string(value.key()),
                                    static_cast<float>(value.as_number()));
            }
        }
        if (const JsonNode* colors = doc.find("colors")) {
            for (const JsonNode& value : *colors) {
                const Result<Color> c = read_color(value);
                if (!c) {
                    fail(path, "", "colour " + detail::quoted_text(value.key()) + ": " + c.error());
                }
                material->set_color(std::string(value.key()), c.value());
            }
        }
        if (const JsonNode* textures = doc.find("textures")) {
            for (const JsonNode& value : *textures) {
                if (!value.is_string()) {
                    fail(path, "",
                         "texture " + detail::quoted_text(value.key()) +
                             ": expected a path, found " + value.describe());
                }
                // Goes through the texture cache, so materials naming the same path share one
                // texture. A texture loaded here stays cached even when a later entry makes the
                // material fail.
                Result<std::shared_ptr<Texture>> texture = load_texture(value.as_string());
                if (!texture) {
                    fail(path, "", texture.error());
                }
                material->set_texture(std::string(value.key()), std::move(texture).value());
            }
        }
        return material;
    });
    if (!result) {
        return make_error("material " + result.error());
    }
    // Later loads of this path return this same object, with any changes made to it since.
    materials_.emplace(path, result.value());
    return result;
}

template <typename T>
void RenderSystem::prune(std::vector<Handle<T>>& list) {
    // Drops disabled components as well as destroyed ones. MeshRenderer puts itself back through
    // on_enable.
    std::erase_if(list, [](const Handle<T>& h) {
        const T* t = h.get();
        return t == nullptr || !t->is_active_and_enabled();
    });
}

template <typename T>
void RenderSystem::enlist(std::vector<Handle<T>>& list, T& item) {
    // Removing an earlier entry first keeps an item from being listed twice when it is enabled
    // again before a prune. It also moves the item to the end, which matters for cameras of equal
    // depth.
    std::erase_if(list, [&item](const Handle<T>& h) { return h.get() == &item; });
    list.emplace_back(&item);
}

void RenderSystem::add_camera(Camera& camera) {
    enlist(cameras_, camera);
}

void RenderSystem::add_renderer(MeshRenderer& renderer) {
    enlist(renderers_, renderer);
}

void RenderSystem::add_light(Light& light) {
    enlist(lights_, light);
}

// The pointers are plain ones, good only until a light is destroyed, so do not keep them.
std::vector<Light*> RenderSystem::lights() {
    prune(lights_);
    std::vector<Light*> out;
    out.reserve(lights_.size());
    for (const Handle<Light>& h : lights_) {
        out.push_back(h.get());
    }
    return out;
}

RenderPass RenderSystem::spare_pass() {
    RenderPass pass;
    if (!spare_passes_.empty()) {
        // Last frame's lists, emptied, keep what they had room for.
        pass.lights = std::move(spare_passes_.back().lights);
        pass.renderers = std::move(spare_passes_.back().renderers);
        pass.lights.clear();
        pass.renderers.clear();
        spare_passes_.pop_back();
    }
    return pass;
}

void RenderSystem::render(Engine& engine) {
    // The lists of every frame reuse the room of the frame before's.
    std::swap(passes_, spare_passes_);
    passes_.clear();
    prune(renderers_);
    prune(lights_);
    prune(cameras_);
    // A copy, because a listener that enables a camera changes `cameras_` while the loop below is
    // running. Pruning just before means the sort can follow each handle without a check.
    order_.assign(cameras_.begin(), cameras_.end());
    // By depth, in the order they were added within a depth; a handful, sorted by insertion.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        // The strict comparison leaves equal depths in place: depths 1, 0, 0 become 0, 0, 1 with
        // the two zeros in their old order.
        for (std::size_t j = i; j > 0 && order_[j]->depth < order_[j - 1]->depth; --j) {
            std::swap(order_[j], order_[j - 1]);
        }
    }
    for (const Handle<Camera>& handle : order_) {
        Camera* camera = handle.get();
        // Checked again after the prune, since a listener of an earlier camera may have destroyed
        // or disabled this one.
        if (camera == nullptr || !camera->is_active_and_enabled()) {
            continue;
        }
        if (const auto& target = camera->target_texture(); target && target->released()) {
            continue;
        }
        try {
            if (const PixelRect r = camera->pixel_rect(); r.width <= 0 || r.height <= 0) {
                continue;
            }
        } catch (const std::exception& e) {
            // A camera whose rectangle cannot be worked out is reported and skipped; the other
            // cameras still render.
            detail::EngineAccess::report_exception(engine, camera, "render", e.what());
            continue;
        }
        SceneObject& object = camera->object();
        const auto each_listener = [&](auto&& call, std::string_view hook) {
            // The listeners are gathered before any is called, because a call may add or remove
            // components on the object being walked.
            listeners_.clear();
            for (std::size_t i = 0; i < object.component_count(); ++i) {
                Component& c = object.component(i);
                if (dynamic_cast<CameraListener*>(&c) != nullptr && c.is_active_and_enabled()) {
                    listeners_.emplace_back(&c);
                }
            }
            for (const Handle<Component>& h : listeners_) {
                Component* c = h.get();
                // An earlier listener may have destroyed this one or the camera itself, which the
                // calls take by reference.
                if (c == nullptr || !handle) {
                    continue;
                }
                try {
                    // The cast cannot give null here: only components that passed the same cast
                    // were gathered.
                    call(*dynamic_cast<CameraListener*>(c));
                } catch (const std::exception& e) {
                    detail::EngineAccess::report_exception(engine, c, hook, e.what());
                }
            }
        };
        each_listener([&](CameraListener& l) { l.on_before_render(*camera); }, "on_before_render");
        if (!handle) {
            continue;
        }
        RenderPass pass = spare_pass();
        pass.camera = handle;
        pass.target = camera->target_texture();
        try {
            // Read after on_before_render, so a camera moved or changed by a listener is drawn as
            // it now stands. If one of these throws, the pass is dropped and on_after_render is
            // not called.
            pass.world_to_camera = camera->world_to_camera_matrix();
            pass.projection = camera->projection_matrix();
            pass.viewport = camera->pixel_rect();
        } catch (const std::exception& e) {
            detail::EngineAccess::report_exception(engine, camera, "render", e.what());
            continue;
        }
        pass.culling_mask = camera->culling_mask;
        pass.clear_flags = camera->clear_flags;
        pass.background = camera->background_color;
        if (pass.clear_flags == ClearFlags::kSkybox) {
            const Skybox* skybox = object.get_component<Skybox>();
            // The camera's own skybox wins if it is enabled and has a material; otherwise the
            // scene's sky is used, which may be null.
            pass.sky = skybox != nullptr && skybox->is_active_and_enabled() && skybox->material
                           ? skybox->material
                           : settings_.sky_material;
        }
        pass.culling_inverted = invert_culling_;
        pass.lights = lights_;
        for (const Handle<MeshRenderer>& r : renderers_) {
            // The prune ran before the listeners, so a renderer may have gone or been disabled
            // since. The layer is tested per camera, so one renderer can be in several passes.
            if (const MeshRenderer* renderer = r.get();
                renderer != nullptr && renderer->is_active_and_enabled() &&
                is_on_layer_mask(pass.culling_mask, renderer->object().layer())) {
                pass.renderers.push_back(r);
            }
        }
        passes_.push_back(std::move(pass));
        each_listener([&](CameraListener& l) { l.on_after_render(*camera); }, "on_after_render");
    }
}

void RenderSystem::on_scene_unloading(Scene&) {
    // Assigned in place, so a reference obtained from RenderSettings::of stays valid and sees the
    // defaults. The caches are left alone.
    settings_ = RenderSettings{};
}

// Both checks come before anything is built, so a refused call leaves the engine as it was. The
// engine is given ownership of the new system.
RenderSystem& install_render(Engine& engine) {
    if (engine.system<Services>() == nullptr) {
        throw std::logic_error(
            "install_render: install the device services first (install_services)");
    }
    if (engine.system<RenderSystem>() != nullptr) {
        throw std::logic_error("install_render: this engine already has a render model");
    }
    return engine.add_system(std::make_unique<RenderSystem>(engine));
}

}  // namespace platform
