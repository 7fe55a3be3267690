#pragma once

// The layout of a UI object: where its rectangle sits inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 its bottom-left corner, 1,1 its top-right);
// the rectangle spans the anchor box grown by `size_delta`, and its pivot (a fraction of its own
// size) sits `anchored_position` away from the point the pivot picks out of the anchor box. The
// parent is the nearest object up the chain with a rect transform; the object of a canvas that
// is not itself laid out in a rect transform spans the whole canvas.
//
// The position of a UI object is its anchored position; the object's Transform contributes its
// local rotation and scale, applied about the pivot and inherited by the children (seen from the
// front: rotations about x and y foreshorten the rectangle). Its Transform position is not used.
// Everything is computed when asked, so it always follows the current screen size.

#include <array>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchor_min() const { return anchor_min_; }
    void set_anchor_min(Vec2 anchor) { anchor_min_ = anchor; }
    Vec2 anchor_max() const { return anchor_max_; }
    void set_anchor_max(Vec2 anchor) { anchor_max_ = anchor; }
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 pivot) { pivot_ = pivot; }
    // Canvas units.
    Vec2 anchored_position() const { return anchored_position_; }
    void set_anchored_position(Vec2 position) { anchored_position_ = position; }
    Vec2 size_delta() const { return size_delta_; }
    void set_size_delta(Vec2 size) { size_delta_ = size; }

    // The rectangle, laid out from the parent's, in the coordinates the parent's rectangle is in:
    // canvas space as long as no object up the chain is rotated or scaled.
    Rect rect() const;
    // The corners in canvas space, every rotation and scale up the chain applied: bottom-left,
    // top-left, top-right, bottom-right of the rectangle.
    std::array<Vec2, 4> canvas_corners() const;
    // The box around canvas_corners(): the rectangle in canvas space while nothing up the chain
    // is rotated.
    Rect canvas_bounds() const;
    // A canvas point in the coordinates of rect(); nothing when the rectangle is turned edge-on
    // or scaled to nothing.
    std::optional<Vec2> canvas_to_rect_space(Vec2 canvas_point) const;
    Vec2 rect_to_canvas_space(Vec2 point) const;
    bool contains_canvas_point(Vec2 canvas_point) const;

    // The pivot's offset from the parent's pivot, with the Transform's local z: the local position
    // of the object as move tweens see it.
    Vec3 local_position() const;
    void set_local_position(Vec3 position);

    // The nearest canvas up the chain, this object's own included; nullptr when there is none.
    Canvas* canvas() const;

private:
    static const bool registered_;

    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchored_position_;
    Vec2 size_delta_{100.0f, 100.0f};
};

}  // namespace platform
