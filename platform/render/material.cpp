/*
 * Stores a material's named properties in four maps, one for each kind, and reads material
 * references from field data. Every setter runs check_kind before it stores, which keeps a name in
 * at most one map; the order in which kind_of searches the maps therefore does not matter. The
 * field reader gets its materials from the engine's render system, so that system has to be
 * installed before a field that names a material file is read.
 */
#include "platform/render/material.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

// Overwrites or inserts. The lookup takes the string_view as it is, since the maps compare with
// std::less<>, so a std::string is built only for a new name.
template <typename Map, typename V>
void put(Map& map, std::string_view name, V&& value) {
    if (auto it = map.find(name); it != map.end()) {
        it->second = std::forward<V>(value);
    } else {
        map.emplace(std::string(name), std::forward<V>(value));
    }
}

const char* kind_name(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::kFloat:
            return "a float";
        case PropertyKind::kColor:
            return "a colour";
        case PropertyKind::kTexture:
            return "a texture";
        case PropertyKind::kMatrix:
            return "a matrix";
    }
    return "?";
}

}  // namespace

std::optional<PropertyKind> Material::kind_of(std::string_view name) const {
    if (floats_.contains(name)) {
        return PropertyKind::kFloat;
    }
    if (colors_.contains(name)) {
        return PropertyKind::kColor;
    }
    if (textures_.contains(name)) {
        return PropertyKind::kTexture;
    }
    if (matrices_.contains(name)) {
        return PropertyKind::kMatrix;
    }
    return std::nullopt;
}

// Passes for a name not held yet and for one held as the same kind. It throws before the caller
// has stored anything, so a refused set leaves the material as it was.
void Material::check_kind(std::string_view name, PropertyKind kind) const {
    if (const std::optional<PropertyKind> held = kind_of(name); held && *held != kind) {
        throw std::invalid_argument("material " + name_ + ": property " + std::string(name) +
                                    " is " + kind_name(*held) + ", not " + kind_name(kind));
    }
}

Material::Material(std::shared_ptr<Shader> shader, std::string name) : name_(std::move(name)) {
    // Goes through set_shader for its null check; name_ is already initialised here, so the error
    // message can use it.
    set_shader(std::move(shader));
}

void Material::set_shader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        throw std::invalid_argument("material " + name_ + ": a material needs a shader");
    }
    shader_ = std::move(shader);
}

void Material::set_float(std::string_view name, float value) {
    check_kind(name, PropertyKind::kFloat);
    put(floats_, name, value);
}
void Material::set_color(std::string_view name, Color value) {
    check_kind(name, PropertyKind::kColor);
    put(colors_, name, value);
}
void Material::set_texture(std::string_view name, std::shared_ptr<Texture> texture) {
    check_kind(name, PropertyKind::kTexture);
    put(textures_, name, std::move(texture));
}
void Material::set_matrix(std::string_view name, const Mat4& value) {
    check_kind(name, PropertyKind::kMatrix);
    put(matrices_, name, value);
}

std::optional<float> Material::find_float(std::string_view name) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<Color> Material::find_color(std::string_view name) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
}

// A property set to a null texture and an absent one both read as nullptr; has_property tells them
// apart.
std::shared_ptr<Texture> Material::find_texture(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::optional<Mat4> Material::find_matrix(std::string_view name) const {
    const auto it = matrices_.find(name);
    return it == matrices_.end() ? std::nullopt : std::optional<Mat4>(it->second);
}

bool Material::has_property(std::string_view name) const {
    return floats_.contains(name) || colors_.contains(name) || textures_.contains(name) ||
           matrices_.contains(name);
}

Status FieldCodec<std::shared_ptr<Material>>::read(const FieldValue& v,
                                                   std::shared_ptr<Material>& out,
                                                   LoadContext& context) {
    // Null is a valid value meaning no material, and needs no render system.
    if (v.kind() == FieldValue::Kind::kNull) {
        out = nullptr;
        return {};
    }
    if (v.kind() != FieldValue::Kind::kString) {
        return make_error("expected the path of a material file, found " + v.describe());
    }
    RenderSystem* render = context.engine().system<RenderSystem>();
    if (render == nullptr) {
        return make_error("materials need the render model: install_render(engine) was not called");
    }
    Result<std::shared_ptr<Material>> material = render->load_material(v.as_string());
    if (!material) {
        return make_error(material.error());
    }
    // `out` is assigned only once loading has succeeded; the error returns above leave it
    // unchanged.
    out = std::move(material).value();
    return {};
}

}  // namespace platform
