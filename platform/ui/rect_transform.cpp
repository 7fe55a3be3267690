/*
 * Works out where UI rectangles lie by walking from an object up its parents and laying each
 * rectangle out inside the one above. The walk yields a frame: the rectangle in unturned layout
 * coordinates, plus an affine map that carries those coordinates to canvas space with the
 * rotations and scales gathered on the way. The public queries build that frame anew on each call
 * and use the map forwards for corners or backwards for hit tests. Nothing is cached, so a change
 * to an ancestor shows in the next query, at the cost of another walk.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// q = a * p + b, with the columns of the 2x2 matrix a.
struct Affine {
    Vec2 c0{1.0f, 0.0f};
    Vec2 c1{0.0f, 1.0f};
    Vec2 b;

    Vec2 linear(Vec2 p) const { return {c0.x * p.x + c1.x * p.y, c0.y * p.x + c1.y * p.y}; }
    Vec2 apply(Vec2 p) const { return linear(p) + b; }
    // This after `inner`.
    Affine after(const Affine& inner) const {
        // The columns are directions and take only the linear part; the offset is a point and
        // takes the whole map.
        return {linear(inner.c0), linear(inner.c1), apply(inner.b)};
    }
    std::optional<Vec2> solve(Vec2 q) const {
        const float det = c0.x * c1.y - c1.x * c0.y;
        // Relative to the scale, so that an edge-on turn (cos 90 degrees comes out as 4e-8, not
        // 0) counts as flat while a small rectangle does not.
        const float size = c0.x * c0.x + c0.y * c0.y + c1.x * c1.x + c1.y * c1.y;
        // Written as a negated comparison so that NaN and an all-zero matrix are rejected too. A
        // uniform scale s gives det s*s against a size of 2*s*s, a ratio of one half however small
        // s is.
        if (!(std::abs(det) > 1e-5f * size)) {
            return std::nullopt;
        }
        const Vec2 d = q - b;
        // Cramer's rule on the 2x2 system; the check above keeps det away from zero.
        return Vec2{(d.x * c1.y - c1.x * d.y) / det, (c0.x * d.y - d.x * c0.y) / det};
    }
};

// A rectangle with the pivot its children's local positions are measured from, and the map from
// its coordinates to canvas space.
struct Frame {
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    Affine to_canvas;
    bool laid_out = false;
};

struct Layout {
    Rect rect;
    Vec2 anchor_point;  // what the pivot's anchored position is measured from
};

// Example along x: a parent from 0 to 800, anchors 0.25 and 0.75, size delta -40, pivot 0.5 and
// anchored position 10. The anchor box is 200 to 600, the size 360, the anchor point 400 and the
// pivot 410, so the rectangle runs from 230 to 590.
Layout lay_out(const RectTransform& rt, const Rect& parent) {
    const Vec2 anchor_low = parent.min + mul(parent.size, rt.anchor_min());
    const Vec2 anchor_high = parent.min + mul(parent.size, rt.anchor_max());
    const Vec2 size = anchor_high - anchor_low + rt.size_delta();
    const Vec2 anchor_point = anchor_low + mul(anchor_high - anchor_low, rt.pivot());
    const Vec2 pivot_point = anchor_point + rt.anchored_position();
    return {{pivot_point - mul(size, rt.pivot()), size}, anchor_point};
}

// The object's own rotation and scale, about the pivot of `rect`, seen from the front.
Affine turn_about_pivot(const SceneObject& object, const Rect& rect, Vec2 pivot) {
    const Transform& t = object.transform();
    const Quat q = t.local_rotation();
    const Vec3 s = t.local_scale();
    // The turned axes lose their z below, which is what foreshortens: 60 degrees about y leaves
    // half the width.
    const Vec3 ex = q * Vec3{s.x, 0.0f, 0.0f};
    const Vec3 ey = q * Vec3{0.0f, s.y, 0.0f};
    Affine a{{ex.x, ex.y}, {ey.x, ey.y}, {}};
    const Vec2 p = rect.min + mul(rect.size, pivot);
    // Chosen so that the pivot maps to itself. With scale 2 and the pivot at x 100 the offset is
    // -100, so an edge at 50 lands on 0.
    a.b = p - a.linear(p);
    return a;
}

Frame frame_of(const SceneObject& object) {
    Frame parent;
    if (const SceneObject* up = object.parent()) {
        parent = frame_of(*up);
    }
    // A canvas spans its own rectangle only when nothing above it is laid out; then its object's
    // anchors, rotation and scale are ignored and just the pivot is taken. Below a laid-out parent
    // it is treated like any other object.
    if (!parent.laid_out) {
        if (const Canvas* canvas = object.get_component<Canvas>()) {
            Frame whole{canvas->rect(), {0.5f, 0.5f}, {}, true};
            if (const auto* own = object.get_component<RectTransform>()) {
                whole.pivot = own->pivot();
            }
            return whole;
        }
    }
    const auto* rt = object.get_component<RectTransform>();
    if (rt == nullptr) {
        // An object without a rect transform passes its parent's frame on unchanged, so its own
        // rotation and scale do not reach its children.
        return parent;
    }
    const Rect rect = lay_out(*rt, parent.rect).rect;
    // The object's own turn applies first and the parent's map after it; swapping them would turn
    // the object about the wrong point.
    return {rect, rt->pivot(), parent.to_canvas.after(turn_about_pivot(object, rect, rt->pivot())),
            true};
}

Frame parent_frame(const SceneObject& object) {
    const SceneObject* up = object.parent();
    return up != nullptr ? frame_of(*up) : Frame{};
}

}  // namespace

Rect RectTransform::rect() const {
    return frame_of(object()).rect;
}

Rect RectTransform::canvas_bounds() const {
    const std::array<Vec2, 4> corners = canvas_corners();
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

std::array<Vec2, 4> RectTransform::canvas_corners() const {
    const Frame f = frame_of(object());
    const Vec2 lo = f.rect.min;
    const Vec2 hi = f.rect.max();
    return {f.to_canvas.apply(lo), f.to_canvas.apply({lo.x, hi.y}), f.to_canvas.apply(hi),
            f.to_canvas.apply({hi.x, lo.y})};
}

std::optional<Vec2> RectTransform::canvas_to_rect_space(Vec2 canvas_point) const {
    return frame_of(object()).to_canvas.solve(canvas_point);
}

Vec2 RectTransform::rect_to_canvas_space(Vec2 point) const {
    return frame_of(object()).to_canvas.apply(point);
}

bool RectTransform::contains_canvas_point(Vec2 canvas_point) const {
    const Frame f = frame_of(object());
    const std::optional<Vec2> p = f.to_canvas.solve(canvas_point);
    // The point is taken back into layout coordinates, so a rotated rectangle is tested by its
    // true shape and not by its bounding box.
    return p.has_value() && f.rect.contains(*p);
}

Vec3 RectTransform::local_position() const {
    const Frame parent = parent_frame(object());
    const Vec2 parent_pivot = parent.rect.min + mul(parent.rect.size, parent.pivot);
    const Layout own = lay_out(*this, parent.rect);
    // With a parent from 0 to 800 and pivot 0.5, a child anchored to the left edge at anchored
    // position 50 has local x 0 + 50 - 400 = -350.
    const Vec2 offset = own.anchor_point + anchored_position_ - parent_pivot;
    return {offset.x, offset.y, transform().local_position().z};
}

void RectTransform::set_local_position(Vec3 position) {
    const Frame parent = parent_frame(object());
    const Vec2 parent_pivot = parent.rect.min + mul(parent.rect.size, parent.pivot);
    const Layout own = lay_out(*this, parent.rect);
    // The exact inverse of local_position(): the anchor point does not depend on the anchored
    // position, so it may be computed before the change. Only z goes to the Transform, whose x and
    // y keep their values.
    anchored_position_ = Vec2{position.x, position.y} + parent_pivot - own.anchor_point;
    Vec3 local = transform().local_position();
    local.z = position.z;
    transform().set_local_position(local);
}

Canvas* RectTransform::canvas() const {
    return object().get_component_in_parent<Canvas>();
}

const bool RectTransform::registered_ = [] {
    register_component<RectTransform>("RectTransform")
        .field("anchor_min", &RectTransform::anchor_min_)
        .field("anchor_max", &RectTransform::anchor_max_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchored_position", &RectTransform::anchored_position_)
        .field("size_delta", &RectTransform::size_delta_);
    return true;
}();

}  // namespace platform
