#pragma once

// GL images of the content's textures, for the renderer and the UI drawer. Needs a current GL
// context.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace platform {

// GL images of textures: PNG files from the content folder, read once, and the colour images
// of render textures. Held by Texture pointer; an entry whose texture is gone is freed.
class TextureCache {
public:
    explicit TextureCache(std::filesystem::path content_dir)
        : content_dir_(std::move(content_dir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // 0 when it cannot be had; the fault is logged once through `problem`.
    unsigned texture(const std::shared_ptr<const Texture>& texture);
    // A PNG by content path, for UI sprites.
    unsigned sprite(const std::string& path);
    // The framebuffer of a render texture, made (and sized) on first use; 0 when released.
    unsigned framebuffer(const std::shared_ptr<RenderTexture>& texture);

    const std::vector<std::string>& problems() const { return problems_; }
    void drop_unreferenced();

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        unsigned image = 0;
        unsigned framebuffer = 0;
        unsigned depth = 0;
    };
    unsigned load_png(const std::filesystem::path& relative);

    std::filesystem::path content_dir_;
    std::map<const Texture*, Entry> entries_;
    std::map<std::string, unsigned, std::less<>> sprites_;
    std::vector<std::string> problems_;
};

}  // namespace platform
