#pragma once

// A material: a shader and named float, colour, texture and matrix properties. Shared by
// std::shared_ptr between renderers; copying a material makes a new one with the same shader
// and its own copy of the properties. A property name has one kind, as a shader property has
// one type: setting a name already held as another kind throws std::invalid_argument naming
// both, and a material file giving one name two kinds is refused. Scene files name materials by
// content path
// ("materials/water.json"), each file loaded once per engine:
//
//   {"shader": "Water", "floats": {"_Alpha": 1}, "colors": {"_BaseColor": [1, 1, 1, 1]},
//    "textures": {"_MainTex": "textures/sand.png"}}

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

enum class PropertyKind { kFloat, kColor, kTexture, kMatrix };

class Material {
public:
    // `shader` must not be null.
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // The content path it was loaded from; empty for one made in code.
    const std::filesystem::path& file() const { return file_; }
    void set_file(std::filesystem::path file) { file_ = std::move(file); }
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> shader);

    void set_float(std::string_view name, float value);
    void set_color(std::string_view name, Color value);
    void set_texture(std::string_view name, std::shared_ptr<Texture> texture);
    void set_matrix(std::string_view name, const Mat4& value);

    // Absent properties read as nullopt / nullptr.
    std::optional<float> find_float(std::string_view name) const;
    std::optional<Color> find_color(std::string_view name) const;
    std::shared_ptr<Texture> find_texture(std::string_view name) const;
    std::optional<Mat4> find_matrix(std::string_view name) const;
    bool has_property(std::string_view name) const;
    // The kind `name` is held as; nullopt when the material has no such property.
    std::optional<PropertyKind> kind_of(std::string_view name) const;

    template <typename V>
    using Properties = std::map<std::string, V, std::less<>>;
    const Properties<float>& floats() const { return floats_; }
    const Properties<Color>& colors() const { return colors_; }
    const Properties<std::shared_ptr<Texture>>& textures() const { return textures_; }
    const Properties<Mat4>& matrices() const { return matrices_; }

private:
    void check_kind(std::string_view name, PropertyKind kind) const;

    std::string name_;
    std::filesystem::path file_;
    std::shared_ptr<Shader> shader_;
    Properties<float> floats_;
    Properties<Color> colors_;
    Properties<std::shared_ptr<Texture>> textures_;
    Properties<Mat4> matrices_;
};

// A path under the content folder, loaded once per engine by the render system; null for
// none.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::string type_name() { return "material"; }
    static Status read(const FieldValue& v, std::shared_ptr<Material>& out, LoadContext& context);
    static std::string write(const std::shared_ptr<Material>& value) {
        return value ? detail::write_string(value->file().generic_string()) : "null";
    }
};

}  // namespace platform
