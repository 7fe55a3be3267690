/*
 * Rejects a bad size or depth format by throwing from the constructor, so no render target comes
 * out of such a request.
 */
#include "platform/render/render_texture.h"

#include <stdexcept>

namespace platform {

RenderTexture::RenderTexture(std::string name, int width, int height, int depth_bits)
    : Texture(std::move(name), width, height), depth_bits_(depth_bits) {
    if (width < 1 || height < 1) {
        // The parameter was moved into the base class, so the message reads the name back through
        // this->name().
        throw std::invalid_argument("render texture " + this->name() + ": size " +
                                    std::to_string(width) + " x " + std::to_string(height) +
                                    " must be at least 1 x 1");
    }
    if (depth_bits != 0 && depth_bits != 16 && depth_bits != 24) {
        throw std::invalid_argument("render texture " + this->name() + ": depth buffer of " +
                                    std::to_string(depth_bits) + " bits; use 0, 16 or 24");
    }
}

}  // namespace platform
