#include "platform/ui/graphic.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

RectTransform* Graphic::rect_transform() const {
    return object().get_component<RectTransform>();
}

}  // namespace platform
