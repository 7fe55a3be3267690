#pragma once

// A texture that cameras render into. Made in code; the desktop layer creates the GPU image
// on first use and frees it once released.

#include "platform/render/texture.h"

namespace platform {

class RenderTexture : public Texture {
public:
    // `depth_bits`: 0, 16 or 24.
    RenderTexture(std::string name, int width, int height, int depth_bits);

    int depth_bits() const { return depth_bits_; }
    bool power_of_two() const { return power_of_two_; }
    void set_power_of_two(bool on) { power_of_two_ = on; }
    // Kept when the renderer drops images that nothing refers to, and never written to a
    // scene.
    bool keep_unreferenced() const { return keep_unreferenced_; }
    void set_keep_unreferenced(bool keep) { keep_unreferenced_ = keep; }

    // Frees the image now; cameras that still name it as their target draw nothing into it.
    void release() { released_ = true; }
    bool released() const { return released_; }

private:
    int depth_bits_;
    bool power_of_two_ = false;
    bool keep_unreferenced_ = false;
    bool released_ = false;
};

}  // namespace platform
