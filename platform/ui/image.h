#pragma once

// A picture in its rect transform, tinted by its colour.
//
// Simple: the sprite stretched over the rectangle. Sliced: the sprite's border (in canvas
// units) kept at its size at the corners, the edges stretched along one axis and the centre
// along both; borders wider or taller than the rectangle shrink in proportion until they fit.
// Filled: only the fill amount of it drawn, by the fill method: horizontal from the origin's
// side (left or right), vertical from the origin's side (bottom or top), or radial, a sweep of
// fill_amount * 360 degrees about the centre starting at the origin's side (bottom, right, top
// or left) and running clockwise or counter-clockwise. An image is filled horizontally from
// the left unless set otherwise, so one at fill 1 draws whole, as a simple one does. What a
// drawer draws: drawn_rect(), radial_sweep(), slices().

#include <array>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/unit_interval.h"

namespace platform {

enum class ImageType { kSimple, kSliced, kFilled };
enum class FillMethod { kHorizontal, kVertical, kRadial };
// The side a fill starts from. Horizontal fills take kLeft or kRight, vertical ones kBottom or
// kTop; any other origin is taken as the method's first (kLeft, kBottom).
enum class FillOrigin { kBottom, kRight, kTop, kLeft };

// Canvas units.
struct Border {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    constexpr bool operator==(const Border&) const = default;
};

// Degrees counter-clockwise from +x (canvas space, y up); sweep negative when clockwise.
struct RadialSweep {
    float start = 0.0f;
    float sweep = 0.0f;
    constexpr bool operator==(const RadialSweep&) const = default;
};

class Image : public Graphic {
public:
    // A single-precision fraction, 0..1; 1 draws the whole picture.
    float fill_amount() const { return fill_amount_.value; }
    // Clamped to 0..1, NaN taken as 0, and stored as given otherwise: no rounding, no snapping
    // near the ends. So a fill stepped up by a fixed amount ends on exactly 1 at the first step
    // that would pass it (0.01 from 0: 0.99999934 after the 100th step, 1 after the 101st).
    void set_fill_amount(float amount) { fill_amount_.value = clamp_unit(amount); }

    // The picture's path in the content folder; empty for a plain rectangle of the colour.
    const std::string& sprite() const { return sprite_; }
    void set_sprite(std::string sprite) { sprite_ = std::move(sprite); }

    ImageType type() const { return type_; }
    void set_type(ImageType type) { type_ = type; }
    FillMethod fill_method() const { return fill_method_; }
    void set_fill_method(FillMethod method) { fill_method_ = method; }
    FillOrigin fill_origin() const { return fill_origin_; }
    void set_fill_origin(FillOrigin origin) { fill_origin_ = origin; }
    bool fill_clockwise() const { return fill_clockwise_; }
    void set_fill_clockwise(bool clockwise) { fill_clockwise_ = clockwise; }
    const Border& border() const { return border_; }
    void set_border(Border border) { border_ = border; }

    // The part of `rect` drawn: all of it, except for horizontal and vertical fills.
    Rect drawn_rect(Rect rect) const;
    // For a radial fill; the whole turn (from the origin) for any other image.
    RadialSweep radial_sweep() const;
    // For a sliced image: the nine parts of `rect`, bottom row first, each row left to right
    // (corner, edge, corner; edge, centre, edge; corner, edge, corner).
    std::array<Rect, 9> slices(Rect rect) const;

private:
    static const bool registered_;

    UnitInterval fill_amount_{1.0f};
    std::string sprite_;
    ImageType type_ = ImageType::kFilled;
    FillMethod fill_method_ = FillMethod::kHorizontal;
    FillOrigin fill_origin_ = FillOrigin::kLeft;
    bool fill_clockwise_ = true;
    Border border_;
};

// "simple", "sliced" or "filled".
template <>
struct FieldCodec<ImageType> {
    static std::string type_name() { return "image_type"; }
    static Status read(const FieldValue& v, ImageType& out, LoadContext& context);
};
// "horizontal", "vertical" or "radial".
template <>
struct FieldCodec<FillMethod> {
    static std::string type_name() { return "fill_method"; }
    static Status read(const FieldValue& v, FillMethod& out, LoadContext& context);
};
// "bottom", "right", "top" or "left".
template <>
struct FieldCodec<FillOrigin> {
    static std::string type_name() { return "fill_origin"; }
    static Status read(const FieldValue& v, FillOrigin& out, LoadContext& context);
};

}  // namespace platform
