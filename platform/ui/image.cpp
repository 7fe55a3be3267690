#include "platform/ui/image.h"

#include "platform/core/component_registry.h"

namespace platform {

const bool Image::registered_ = [] {
    register_component<Image>("Image")
        .field<Color>("color", &Image::color_)
        .field<bool>("raycast_target", &Image::raycast_target_)
        .field("fill_amount", &Image::fill_amount_)
        .field("sprite", &Image::sprite_)
        .operation("set_fill_amount", &Image::set_fill_amount)
        .operation<float>("set_alpha", &Image::set_alpha);
    return true;
}();

}  // namespace platform
