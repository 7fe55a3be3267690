#include "platform/ui/text.h"

#include "platform/core/component_registry.h"

namespace platform {

const bool Text::registered_ = [] {
    register_component<Text>("Text")
        .field<Color>("color", &Text::color_)
        .field<bool>("raycast_target", &Text::raycast_target_)
        .field("text", &Text::text_)
        .field("font_size", &Text::font_size_)
        .operation("set_text", &Text::set_text)
        .operation<float>("set_alpha", &Text::set_alpha);
    return true;
}();

}  // namespace platform
