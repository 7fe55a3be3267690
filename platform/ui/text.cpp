/*
 * Turns a string into positioned lines. layout() splits it at each '\n', hands every paragraph to
 * wrap() when wrapping is on, drops the lines that do not fit and places the rest from the top
 * down. Widths come only from the caller's measure, which wrap() also calls on candidate lines.
 * The codecs translate the names used in scene files into the enums that steer these steps.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/enum_field.h"

namespace platform {

namespace {

// Breaks one paragraph (no '\n') into lines no wider than `width`, at spaces.
void wrap(std::string_view paragraph, float width, int size, const Text::Measure& measure,
          std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    // The <= keeps a trailing space: for "a " the last pass starts at 2, the size, finds an empty
    // word and appends it after a space.
    while (at <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', at);
        if (end == std::string_view::npos) {
            end = paragraph.size();
        }
        const std::string_view word = paragraph.substr(at, end - at);
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        // With 10 units of width and 1 per character, "one two three" measures 13, so "one two" is
        // pushed and "three" starts the next line. The first word on a line is not measured here,
        // which lets an overlong one through.
        if (!line.empty() && measure(longer, size) > width) {
            lines.push_back(std::move(line));
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
        at = end + 1;
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<TextLine> Text::layout(Rect rect, const Measure& measure) const {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Text ending in '\n' gets a final empty line, and empty text gives one empty line, as the
    // last paragraph is added before the loop ends.
    while (true) {
        const std::size_t end = text_.find('\n', at);
        const std::string_view paragraph = std::string_view(text_).substr(
            at, end == std::string::npos ? std::string::npos : end - at);
        if (horizontal_overflow_ == HorizontalOverflow::kWrap) {
            wrap(paragraph, rect.size.x, font_size_, measure, lines);
        } else {
            lines.emplace_back(paragraph);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    const float line_height = static_cast<float>(font_size_) * line_spacing_;
    // A line height of zero or less skips truncation, which would divide by it. Otherwise a height
    // of 50 with lines of 14 gives 3.57, so 3 lines stay. The max keeps a negative height from
    // being converted to an unsigned count.
    if (vertical_overflow_ == VerticalOverflow::kTruncate && line_height > 0.0f) {
        const auto fitting =
            static_cast<std::size_t>(std::max(0.0f, std::floor(rect.size.y / line_height)));
        if (lines.size() > fitting) {
            lines.resize(fitting);
        }
    }
    // This relies on the enumerators' order in text.h: kMiddleRight is 5, giving column 2 and row
    // 1.
    const auto index = static_cast<int>(alignment_);
    const int column = index % 3;  // 0 left, 1 centre, 2 right
    const int row = index / 3;     // 0 upper, 1 middle, 2 lower
    const float block = line_height * static_cast<float>(lines.size());
    // Y grows upwards, and `top` is the upper edge of the whole block. Three lines of 14 centred
    // in 0..100 make a block of 42, so top is 71 and the first line's bottom is 57.
    float top = rect.max().y;
    if (row == 1) {
        top = rect.center().y + block * 0.5f;
    } else if (row == 2) {
        top = rect.min.y + block;
    }
    std::vector<TextLine> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float width = measure(lines[i], font_size_);
        float x = rect.min.x;
        if (column == 1) {
            x = rect.center().x - width * 0.5f;
        } else if (column == 2) {
            x = rect.max().x - width;
        }
        const float y = top - line_height * static_cast<float>(i + 1);
        // The string is moved out only after it has been measured above.
        out.push_back({std::move(lines[i]), {{x, y}, {width, line_height}}});
    }
    return out;
}

Status FieldCodec<TextAlignment>::read(const FieldValue& v, TextAlignment& out, LoadContext&) {
    // A new alignment needs an entry here as well as a place in the enum that suits layout()'s
    // arithmetic.
    static constexpr EnumName<TextAlignment> kNames[] = {
        {TextAlignment::kUpperLeft, "upper_left"},
        {TextAlignment::kUpperCenter, "upper_center"},
        {TextAlignment::kUpperRight, "upper_right"},
        {TextAlignment::kMiddleLeft, "middle_left"},
        {TextAlignment::kMiddleCenter, "middle_center"},
        {TextAlignment::kMiddleRight, "middle_right"},
        {TextAlignment::kLowerLeft, "lower_left"},
        {TextAlignment::kLowerCenter, "lower_center"},
        {TextAlignment::kLowerRight, "lower_right"}};
    return read_enum_field(v, out, kNames);
}

Status FieldCodec<HorizontalOverflow>::read(const FieldValue& v, HorizontalOverflow& out,
                                            LoadContext&) {
    static constexpr EnumName<HorizontalOverflow> kNames[] = {
        {HorizontalOverflow::kWrap, "wrap"}, {HorizontalOverflow::kOverflow, "overflow"}};
    return read_enum_field(v, out, kNames);
}

Status FieldCodec<VerticalOverflow>::read(const FieldValue& v, VerticalOverflow& out,
                                          LoadContext&) {
    static constexpr EnumName<VerticalOverflow> kNames[] = {
        {VerticalOverflow::kTruncate, "truncate"}, {VerticalOverflow::kOverflow, "overflow"}};
    return read_enum_field(v, out, kNames);
}

const bool Text::registered_ = [] {
    register_component<Text>("Text")
        .field<Color>("color", &Text::color_)
        .field<bool>("raycast_target", &Text::raycast_target_)
        .field("text", &Text::text_)
        .field("font_size", &Text::font_size_)
        .field("alignment", &Text::alignment_)
        .field("horizontal_overflow", &Text::horizontal_overflow_)
        .field("vertical_overflow", &Text::vertical_overflow_)
        .field("line_spacing", &Text::line_spacing_)
        .operation("set_text", &Text::set_text)
        .operation<float>("set_alpha", &Text::set_alpha);
    return true;
}();

}  // namespace platform
