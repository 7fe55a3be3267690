/*
 * Finds where a graphic lies, its final colour and the area it may show in, reading all of it from
 * the object tree at each call, with nothing cached.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {

RectTransform* Graphic::rect_transform() const {
    return object().get_component<RectTransform>();
}

Color Graphic::drawn_color() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

std::optional<Rect> Graphic::clip_rect() const {
    std::optional<Rect> clip;
    // Starts at the parent, so a scroll view does not clip a graphic on its own object.
    for (const SceneObject* o = object().parent(); o != nullptr; o = o->parent()) {
        for (const ScrollView* scroll : o->get_components<ScrollView>()) {
            if (!scroll->is_active_and_enabled()) {
                continue;
            }
            const std::optional<Rect> view = scroll->clip_rect();
            if (!view) {
                continue;
            }
            if (!clip) {
                clip = view;
                continue;
            }
            const Vec2 lo{std::max(clip->min.x, view->min.x), std::max(clip->min.y, view->min.y)};
            const Vec2 hi{std::min(clip->max().x, view->max().x),
                          std::min(clip->max().y, view->max().y)};
            // Views that do not overlap leave an empty rectangle, not a negative one: x ranges 0
            // to 10 and 20 to 30 give a width of 0 at x = 20.
            clip = Rect{lo, {std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)}};
        }
    }
    return clip;
}

}  // namespace platform
