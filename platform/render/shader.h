#pragma once

// A shader as the materials drawn with it see it: a name and a cap on the level of detail of
// the variants the renderer may pick. The cap belongs to the shader, so setting it through one
// material applies to every material that uses the shader. Shaders are shared per engine by
// name (RenderSystem::shader).

#include <limits>
#include <string>

namespace platform {

class Shader {
public:
    static constexpr int kNoLodLimit = std::numeric_limits<int>::max();

    explicit Shader(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    int maximum_lod() const { return maximum_lod_; }
    void set_maximum_lod(int lod) { maximum_lod_ = lod; }

private:
    std::string name_;
    int maximum_lod_ = kNoLodLimit;
};

}  // namespace platform
