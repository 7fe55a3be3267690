#pragma once

// Small UI trees built in code: a canvas at its reference resolution and boxes placed by their
// bottom-left corner in their parent's rectangle.

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform::test {

inline Canvas& make_canvas(Engine& engine, Vec2 reference = {960.0f, 640.0f}) {
    SceneObject& object = engine.create_object("Canvas");
    auto& canvas = object.add_component<Canvas>();
    canvas.set_reference_resolution(reference);
    object.add_component<RectTransform>();
    return canvas;
}

inline RectTransform& place(SceneObject& object, Vec2 corner, Vec2 size) {
    auto* rt = object.get_component<RectTransform>();
    if (rt == nullptr) {
        rt = &object.add_component<RectTransform>();
    }
    rt->set_anchor_min({0.0f, 0.0f});
    rt->set_anchor_max({0.0f, 0.0f});
    rt->set_pivot({0.0f, 0.0f});
    rt->set_anchored_position(corner);
    rt->set_size_delta(size);
    return *rt;
}

// An object with a rect transform and an image that pointers hit.
inline SceneObject& make_box(Engine& engine, SceneObject& parent, std::string name, Vec2 corner,
                             Vec2 size) {
    SceneObject& object = engine.create_object(std::move(name), &parent);
    place(object, corner, size);
    object.add_component<Image>();
    return object;
}

}  // namespace platform::test
