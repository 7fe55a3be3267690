#include "platform/render/render_system.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/render/camera_listener.h"
#include "platform/render/skybox.h"
#include "platform/services/services.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// "" when `path` names a file inside the content folder.
std::string check_content_path(const std::string& path) {
    const std::filesystem::path p(path);
    if (path.empty()) {
        return "the path is empty";
    }
    if (p.is_absolute()) {
        return "the path must be relative to the content folder, not " + path;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return "the path " + path + " leaves the content folder";
        }
    }
    return {};
}

std::string read_color(const Json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return "expected [r, g, b] or [r, g, b, a], found " + j.dump();
    }
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return "expected numbers in the colour, found " + j.dump();
        }
        c[i] = j[i].get<float>();
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return {};
}

bool is_on_layer_mask(int mask, int layer) {
    if (layer < 0 || layer > 31) {
        return false;
    }
    return ((static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// Sets the float, colour and texture properties of a material file on `material`; the fault
// when one is not right. Throws std::invalid_argument for a name given two kinds.
std::string read_properties(
    const Json& doc, Material& material,
    const std::function<std::shared_ptr<Texture>(const std::string&, std::string&)>& load_texture) {
    if (doc.contains("floats")) {
        for (const auto& [name, value] : doc["floats"].items()) {
            if (!value.is_number()) {
                return ("float \"" + name + "\": expected a number, found " + value.dump());
            }
            material.set_float(name, value.get<float>());
        }
    }
    if (doc.contains("colors")) {
        for (const auto& [name, value] : doc["colors"].items()) {
            Color c;
            if (std::string e = read_color(value, c); !e.empty()) {
                return ("colour \"" + name + "\": " + e);
            }
            material.set_color(name, c);
        }
    }
    if (doc.contains("textures")) {
        for (const auto& [name, value] : doc["textures"].items()) {
            if (!value.is_string()) {
                return ("texture \"" + name + "\": expected a path, found " + value.dump());
            }
            std::string texture_error;
            auto texture = load_texture(value.get<std::string>(), texture_error);
            if (!texture) {
                return (texture_error);
            }
            material.set_texture(name, std::move(texture));
        }
    }
    return {};
}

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

std::shared_ptr<Shader> RenderSystem::shader(std::string_view name) {
    if (auto it = shaders_.find(name); it != shaders_.end()) {
        return it->second;
    }
    auto made = std::make_shared<Shader>(std::string(name));
    shaders_.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<Texture> RenderSystem::load_texture(const std::string& path, std::string& error) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    if (error = check_content_path(path); !error.empty()) {
        error = "texture: " + error;
        return nullptr;
    }
    const std::optional<ImageSize> size = read_png_size(engine_.content_dir() / path, error);
    if (!size) {
        error = "texture " + path + ": " + error;
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::filesystem::path(path).stem().string(),
                                             size->width, size->height);
    texture->set_file(path);
    textures_.emplace(path, texture);
    return texture;
}

std::shared_ptr<Material> RenderSystem::load_material(const std::string& path, std::string& error) {
    if (auto it = materials_.find(path); it != materials_.end()) {
        return it->second;
    }
    if (error = check_content_path(path); !error.empty()) {
        error = "material: " + error;
        return nullptr;
    }
    const auto fail = [&](const std::string& what) -> std::shared_ptr<Material> {
        error = "material " + path + ": " + what;
        return nullptr;
    };
    std::ifstream in(engine_.content_dir() / path);
    if (!in) {
        return fail("no such file under " + engine_.content_dir().string());
    }
    Json doc;
    try {
        doc = Json::parse(in);
    } catch (const Json::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) {
        return fail("expected an object with \"shader\"");
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "shader" && key != "floats" && key != "colors" && key != "textures") {
            return fail("unknown key \"" + key +
                        "\" (a material has shader, floats, colors and textures)");
        }
    }
    if (!doc.contains("shader") || !doc["shader"].is_string() ||
        doc["shader"].get_ref<const std::string&>().empty()) {
        return fail("\"shader\" must name a shader");
    }
    auto material = std::make_shared<Material>(shader(doc["shader"].get<std::string>()),
                                               std::filesystem::path(path).stem().string());
    for (const char* group : {"floats", "colors", "textures"}) {
        if (doc.contains(group) && !doc[group].is_object()) {
            return fail(std::string("\"") + group + "\" must be an object of named values");
        }
    }
    try {
        if (std::string e = read_properties(doc, *material, [this](const std::string& file, std::string& fault) {
                return load_texture(file, fault);
            }); !e.empty()) {
            return fail(e);
        }
    } catch (const std::invalid_argument& e) {
        return fail(e.what());
    }
    materials_.emplace(path, material);
    return material;
}

template <typename T>
void RenderSystem::prune(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) {
        const T* t = h.get();
        return t == nullptr || !t->is_active_and_enabled();
    });
}

template <typename T>
void RenderSystem::enlist(std::vector<Handle<T>>& list, T& item) {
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

std::vector<Light*> RenderSystem::lights() {
    prune(lights_);
    std::vector<Light*> out;
    out.reserve(lights_.size());
    for (const Handle<Light>& h : lights_) {
        out.push_back(h.get());
    }
    return out;
}

std::vector<Camera*> RenderSystem::cameras() {
    prune(cameras_);
    std::vector<Camera*> out;
    out.reserve(cameras_.size());
    for (const Handle<Camera>& h : cameras_) {
        out.push_back(h.get());
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::render(Engine& engine) {
    passes_.clear();
    prune(renderers_);
    prune(lights_);
    std::vector<Handle<Camera>> order;
    for (Camera* c : cameras()) {
        order.emplace_back(c);
    }
    for (const Handle<Camera>& handle : order) {
        Camera* camera = handle.get();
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
            engine.report_exception(camera, "render", e.what());
            continue;
        }
        SceneObject& object = camera->object();
        const auto each_listener = [&](auto&& call, std::string_view hook) {
            std::vector<Handle<Component>> listeners;
            for (std::size_t i = 0; i < object.component_count(); ++i) {
                Component& c = object.component(i);
                if (dynamic_cast<CameraListener*>(&c) != nullptr && c.is_active_and_enabled()) {
                    listeners.emplace_back(&c);
                }
            }
            for (const Handle<Component>& h : listeners) {
                Component* c = h.get();
                if (c == nullptr || !handle) {
                    continue;
                }
                try {
                    call(*dynamic_cast<CameraListener*>(c));
                } catch (const std::exception& e) {
                    engine.report_exception(c, hook, e.what());
                }
            }
        };
        each_listener([&](CameraListener& l) { l.on_before_render(*camera); }, "on_before_render");
        if (!handle) {
            continue;
        }
        RenderPass pass;
        pass.camera = handle;
        pass.target = camera->target_texture();
        try {
            pass.world_to_camera = camera->world_to_camera_matrix();
            pass.projection = camera->projection_matrix();
            pass.viewport = camera->pixel_rect();
        } catch (const std::exception& e) {
            engine.report_exception(camera, "render", e.what());
            continue;
        }
        pass.culling_mask = camera->culling_mask;
        pass.clear_flags = camera->clear_flags;
        pass.background = camera->background_color;
        if (pass.clear_flags == ClearFlags::kSkybox) {
            const Skybox* skybox = object.get_component<Skybox>();
            pass.sky = skybox != nullptr && skybox->is_active_and_enabled() && skybox->material
                           ? skybox->material
                           : settings_.sky_material;
        }
        pass.culling_inverted = invert_culling_;
        pass.lights = lights_;
        for (const Handle<MeshRenderer>& r : renderers_) {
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
    settings_ = RenderSettings{};
}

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
