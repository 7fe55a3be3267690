#pragma once

// A sky drawn by the camera on the same object instead of the scene's sky material, while
// enabled and set.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace platform {

class Skybox : public Component {
public:
    std::shared_ptr<Material> material;
};

}  // namespace platform
