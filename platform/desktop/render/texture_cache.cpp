/*
 * Turns textures, UI pictures and render textures into GL images and keeps them for later calls.
 * Content textures and render textures share one table keyed by the Texture's address, while
 * sprites sit in another keyed by path. texture() loads a file, or for a render texture goes
 * through framebuffer(), which makes the image, framebuffer and optional depth buffer together.
 * Failures add a line to problems_, and a failed load is kept as image 0. drop_unreferenced()
 * removes table entries whose texture is gone or released; sprites stay until the destructor.
 */
#include "platform/desktop/render/texture_cache.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

namespace platform {

// Must run while the GL context is still current. Entries without a framebuffer or depth buffer
// hold 0 there, which the glDelete calls ignore.
TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        glDeleteTextures(1, &entry.image);
        glDeleteFramebuffers(1, &entry.framebuffer);
        glDeleteRenderbuffers(1, &entry.depth);
    }
    for (auto& [path, image] : sprites_) {
        glDeleteTextures(1, &image);
    }
}

unsigned TextureCache::load_png(const std::filesystem::path& relative) {
    const std::filesystem::path file = content_dir_ / relative;
    int width = 0;
    int height = 0;
    int channels = 0;
    // GL takes the first row as the bottom of the image while a PNG starts at the top, so the rows
    // are turned over on loading.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds, which matches the GL_RGBA upload below;
    // `channels` gets the file's own count and is not used.
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        problems_.push_back("cannot read the picture " + file.string() + ": " +
                            stbi_failure_reason());
        return 0;
    }
    GLuint image = 0;
    glGenTextures(1, &image);
    glBindTexture(GL_TEXTURE_2D, image);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The minifying filter set next reads mipmaps; without them the texture would be incomplete
    // and could not be sampled.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    stbi_image_free(pixels);
    return image;
}

unsigned TextureCache::texture(const std::shared_ptr<const Texture>& texture) {
    if (!texture) {
        return 0;
    }
    auto found = entries_.find(texture.get());
    // The address alone is not enough: a new texture may be allocated where a destroyed one was.
    // The weak pointer then no longer locks to this texture, and the entry counts as stale.
    if (found != entries_.end() && found->second.texture.lock() == texture) {
        return found->second.image;
    }
    if (auto rt = std::dynamic_pointer_cast<const RenderTexture>(texture)) {
        framebuffer(std::const_pointer_cast<RenderTexture>(rt));
        // framebuffer() may have added the entry, so it is looked up again. A render texture that
        // was refused, being released or without size, has none and gives 0.
        found = entries_.find(texture.get());
        return found == entries_.end() ? 0 : found->second.image;
    }
    Entry entry;
    entry.texture = texture;
    if (!texture->file().empty()) {
        entry.image = load_png(texture->file());
    }
    // Kept even when the image is 0, so an unreadable file is neither opened nor reported again on
    // each draw.
    entries_[texture.get()] = entry;
    return entry.image;
}

unsigned TextureCache::sprite(const std::string& path) {
    if (const auto found = sprites_.find(path); found != sprites_.end()) {
        return found->second;
    }
    const unsigned image = load_png(path);
    // A failed load is remembered as 0 here too, which keeps its problem from being repeated.
    sprites_.emplace(path, image);
    return image;
}

unsigned TextureCache::framebuffer(const std::shared_ptr<RenderTexture>& texture) {
    // A released texture gives 0 even while its old entry still waits for drop_unreferenced().
    if (!texture || texture->released() || texture->width() < 1 || texture->height() < 1) {
        return 0;
    }
    auto found = entries_.find(texture.get());
    if (found != entries_.end() && found->second.texture.lock() == texture) {
        return found->second.framebuffer;
    }
    // What is left here is an entry of a dead texture that had the same address; its GL objects go
    // before the entry is overwritten below.
    if (found != entries_.end()) {
        glDeleteTextures(1, &found->second.image);
        glDeleteFramebuffers(1, &found->second.framebuffer);
        glDeleteRenderbuffers(1, &found->second.depth);
    }
    // Made in the middle of a pass when a material samples it before its camera has drawn it:
    // the pass's framebuffer, viewport and scissor are given back.
    GLint previous_framebuffer = 0;
    GLint previous_viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer);
    glGetIntegerv(GL_VIEWPORT, previous_viewport);
    // glClear obeys the scissor box, so the test is turned off for the clear and turned on again
    // only if it was on.
    const GLboolean previous_scissor = glIsEnabled(GL_SCISSOR_TEST);
    Entry entry;
    entry.texture = texture;
    glGenTextures(1, &entry.image);
    glBindTexture(GL_TEXTURE_2D, entry.image);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps here, and GL's default minifying filter would need them, so plain
    // linear filtering is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &entry.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.image, 0);
    // 0 bits means no depth buffer at all; 16 gives a 16-bit one and 24 a 24-bit one.
    if (texture->depth_bits() > 0) {
        glGenRenderbuffers(1, &entry.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, entry.depth);
        glRenderbufferStorage(
            GL_RENDERBUFFER,
            texture->depth_bits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
            texture->width(), texture->height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  entry.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        problems_.push_back("the render texture " + texture->name() + " cannot be drawn into");
    } else {
        // A new image holds whatever the memory held; before its first render it reads as clear.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, texture->width(), texture->height());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer));
    glViewport(previous_viewport[0], previous_viewport[1], previous_viewport[2],
               previous_viewport[3]);
    if (previous_scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    // Stored after an incomplete framebuffer too, so its problem is recorded once.
    entries_[texture.get()] = entry;
    return entry.framebuffer;
}

void TextureCache::drop_unreferenced() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The locked pointer keeps the texture alive while its released state is read. Sprites
        // have no owner to watch and are not visited.
        const auto held = it->second.texture.lock();
        const auto* rt = dynamic_cast<const RenderTexture*>(held.get());
        if (!held || (rt && rt->released())) {
            glDeleteTextures(1, &it->second.image);
            glDeleteFramebuffers(1, &it->second.framebuffer);
            glDeleteRenderbuffers(1, &it->second.depth);
            // erase() gives the next entry, so the iterator advances only in the other branch.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
