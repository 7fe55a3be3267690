#pragma once

// A texture: its name, its size in pixels and, for one read from content, its file. Shared by
// std::shared_ptr between materials, cameras and the GUI; the desktop layer uploads it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"
#include "platform/core/result.h"

namespace platform {

class Texture {
public:
    Texture(std::string name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height) {}
    virtual ~Texture() = default;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Relative to the content folder; empty for a texture made in code.
    const std::filesystem::path& file() const { return file_; }
    void set_file(std::filesystem::path file) { file_ = std::move(file); }

protected:
    void set_size(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    std::string name_;
    int width_;
    int height_;
    std::filesystem::path file_;
};

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The size in a PNG file's header, or an error when the file is not a PNG.
Result<ImageSize> read_png_size(const std::filesystem::path& file);

// A path under the content folder, "textures/sand.png", loaded once per engine; null for none.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static std::string type_name() { return "texture"; }
    static Status read(const FieldValue& v, std::shared_ptr<Texture>& out, LoadContext& context);
    static std::string write(const std::shared_ptr<Texture>& value) {
        return value ? detail::write_string(value->file().generic_string()) : "null";
    }
};

}  // namespace platform
