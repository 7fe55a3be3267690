/*
 * Turns an image's settings into the geometry a drawer needs: a cut-down rectangle for straight
 * fills, a start angle and signed sweep for radial ones, nine parts for a sliced sprite. The
 * queries read the fields afresh and keep nothing between calls, so they follow the latest setters
 * in any order. drawn_rect() and radial_sweep() check the image type themselves, while slices()
 * divides its rectangle whatever the type. The codecs and the registration tie the same fields to
 * names in scene data.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/enum_field.h"

namespace platform {

namespace {

// The origin's angle, counter-clockwise from +x.
float origin_angle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::kBottom:
            return 270.0f;
        case FillOrigin::kRight:
            return 0.0f;
        case FillOrigin::kTop:
            return 90.0f;
        case FillOrigin::kLeft:
            return 180.0f;
    }
    return 270.0f;
}

// The share of `length` each of two borders keeps once they must fit into it together.
std::pair<float, float> fit(float first, float second, float length) {
    const float sum = first + second;
    // The second test also keeps a zero sum out of the division below when the length is negative.
    if (sum <= length || sum <= 0.0f) {
        return {first, second};
    }
    // Both borders shrink by one factor, so their ratio holds: 30 and 50 in a length of 40 become
    // 15 and 25. A negative length counts as 0 and leaves no border.
    const float scale = std::max(length, 0.0f) / sum;
    return {first * scale, second * scale};
}

}  // namespace

Rect Image::drawn_rect(Rect rect) const {
    if (type_ != ImageType::kFilled || fill_method_ == FillMethod::kRadial) {
        return rect;
    }
    const float f = fill_amount_.value;
    if (fill_method_ == FillMethod::kHorizontal) {
        const float w = rect.size.x * f;
        // Only kRight moves the start, so the right edge stays put: a rectangle from x 10 to 210
        // at fill 0.25 is drawn from 160 to 210.
        const float x = fill_origin_ == FillOrigin::kRight ? rect.max().x - w : rect.min.x;
        return {{x, rect.min.y}, {w, rect.size.y}};
    }
    const float h = rect.size.y * f;
    const float y = fill_origin_ == FillOrigin::kTop ? rect.max().y - h : rect.min.y;
    return {{rect.min.x, y}, {rect.size.x, h}};
}

RadialSweep Image::radial_sweep() const {
    const bool radial = type_ == ImageType::kFilled && fill_method_ == FillMethod::kRadial;
    // Images that are not radial take the full 360 degrees whatever their fill amount. A radial
    // one at 0.25 from the bottom, clockwise, gives start 270 and sweep -90, ending at the left
    // side.
    const float turn = 360.0f * (radial ? fill_amount_.value : 1.0f);
    return {origin_angle(fill_origin_), fill_clockwise_ ? -turn : turn};
}

std::array<Rect, 9> Image::slices(Rect rect) const {
    const auto [left, right] = fit(border_.left, border_.right, rect.size.x);
    const auto [bottom, top] = fit(border_.bottom, border_.top, rect.size.y);
    // Neighbouring parts share these cut lines, so they meet without gaps. For x from 0 to 100
    // with borders 20 and 30 the cuts are 0, 20, 70 and 100; borders that had to shrink leave the
    // middle column with practically no width.
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.max().x - right, rect.max().x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom, rect.max().y - top, rect.max().y};
    std::array<Rect, 9> out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(col)] = {
                {xs[col], ys[row]}, {xs[col + 1] - xs[col], ys[row + 1] - ys[row]}};
        }
    }
    return out;
}

Status FieldCodec<ImageType>::read(const FieldValue& v, ImageType& out, LoadContext&) {
    static constexpr EnumName<ImageType> kNames[] = {{ImageType::kSimple, "simple"},
                                                     {ImageType::kSliced, "sliced"},
                                                     {ImageType::kFilled, "filled"}};
    return read_enum_field(v, out, kNames);
}

Status FieldCodec<FillMethod>::read(const FieldValue& v, FillMethod& out, LoadContext&) {
    static constexpr EnumName<FillMethod> kNames[] = {{FillMethod::kHorizontal, "horizontal"},
                                                      {FillMethod::kVertical, "vertical"},
                                                      {FillMethod::kRadial, "radial"}};
    return read_enum_field(v, out, kNames);
}

Status FieldCodec<FillOrigin>::read(const FieldValue& v, FillOrigin& out, LoadContext&) {
    static constexpr EnumName<FillOrigin> kNames[] = {{FillOrigin::kBottom, "bottom"},
                                                      {FillOrigin::kRight, "right"},
                                                      {FillOrigin::kTop, "top"},
                                                      {FillOrigin::kLeft, "left"}};
    return read_enum_field(v, out, kNames);
}

const bool Image::registered_ = [] {
    register_component<Image>("Image")
        .field<Color>("color", &Image::color_)
        .field<bool>("raycast_target", &Image::raycast_target_)
        .field("fill_amount", &Image::fill_amount_)
        .field("sprite", &Image::sprite_)
        .field("type", &Image::type_)
        .field("fill_method", &Image::fill_method_)
        .field("fill_origin", &Image::fill_origin_)
        .field("fill_clockwise", &Image::fill_clockwise_)
        .operation("set_fill_amount", &Image::set_fill_amount)
        .operation<float>("set_alpha", &Image::set_alpha);
    return true;
}();

}  // namespace platform
