#pragma once

// Text in its rect transform, in its colour and font size.
//
// Layout (layout()): the text breaks into lines at each '\n'; with horizontal wrapping a line
// also breaks at the last space before it would pass the rectangle's width (a word longer than
// the width stands alone on its line, past the edge). Lines are font_size * line_spacing
// apart. Vertical truncation keeps only the lines that fit into the rectangle's height, the
// first ones; overflow keeps them all, past the edges. The lines kept are aligned in the
// rectangle by `alignment`. A drawer measures with its font; the headless one with any
// measure it is given.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/controls.h"
#include "platform/core/field_codec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"

namespace platform {

enum class TextAlignment {
    kUpperLeft,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};
enum class HorizontalOverflow { kWrap, kOverflow };
enum class VerticalOverflow { kTruncate, kOverflow };

struct TextLine {
    std::string text;
    // Canvas units: the line's measured width and its line height.
    Rect rect;
};

class Text : public Graphic, public TextDisplay {
public:
    // The width of a run of text at a font size, in canvas units.
    using Measure = std::function<float(std::string_view text, int font_size)>;

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // Canvas units.
    int font_size() const { return font_size_; }
    void set_font_size(int size) { font_size_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void set_alignment(TextAlignment alignment) { alignment_ = alignment; }
    HorizontalOverflow horizontal_overflow() const { return horizontal_overflow_; }
    void set_horizontal_overflow(HorizontalOverflow overflow) { horizontal_overflow_ = overflow; }
    VerticalOverflow vertical_overflow() const { return vertical_overflow_; }
    void set_vertical_overflow(VerticalOverflow overflow) { vertical_overflow_ = overflow; }
    // A factor on the font size.
    float line_spacing() const { return line_spacing_; }
    void set_line_spacing(float spacing) { line_spacing_ = spacing; }

    // The lines as drawn in `rect`, top line first.
    std::vector<TextLine> layout(Rect rect, const Measure& measure) const;

    std::string displayed_text() const override { return text_; }

private:
    static const bool registered_;

    std::string text_;
    int font_size_ = 14;
    TextAlignment alignment_ = TextAlignment::kUpperLeft;
    HorizontalOverflow horizontal_overflow_ = HorizontalOverflow::kWrap;
    VerticalOverflow vertical_overflow_ = VerticalOverflow::kTruncate;
    float line_spacing_ = 1.0f;
};

// "upper_left", "upper_center", ..., "lower_right".
template <>
struct FieldCodec<TextAlignment> {
    static std::string type_name() { return "text_alignment"; }
    static Status read(const FieldValue& v, TextAlignment& out, LoadContext& context);
};
// "wrap" or "overflow".
template <>
struct FieldCodec<HorizontalOverflow> {
    static std::string type_name() { return "horizontal_overflow"; }
    static Status read(const FieldValue& v, HorizontalOverflow& out, LoadContext& context);
};
// "truncate" or "overflow".
template <>
struct FieldCodec<VerticalOverflow> {
    static std::string type_name() { return "vertical_overflow"; }
    static Status read(const FieldValue& v, VerticalOverflow& out, LoadContext& context);
};

}  // namespace platform
