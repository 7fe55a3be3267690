#pragma once

// What the immediate-mode GUI pass drew, one entry per control, in call order. GUI space is
// in pixels from the top-left corner of the screen, y downwards.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace platform {

class Texture;

struct GuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const GuiRect&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty: the drawing's transform, applied after layout.
struct GuiTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    // This transform after `first`.
    GuiTransform operator*(const GuiTransform& first) const;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The identity when this transform is singular.
    GuiTransform inverse() const;
    // Degrees, clockwise on screen (y grows downwards).
    float rotation() const;
    constexpr bool operator==(const GuiTransform&) const = default;
};

struct GuiStyle {
    // Pixels; 0 takes the GUI's default size.
    int font_size = 0;
    Color text_color{1.0f, 1.0f, 1.0f, 1.0f};
};

enum class GuiDrawKind { kLabel, kHorizontalScrollbar, kToggle, kTexture };

const char* gui_draw_kind_name(GuiDrawKind kind);

struct GuiDrawCall {
    GuiDrawKind kind = GuiDrawKind::kLabel;
    // After layout and group offsets, before `transform`.
    GuiRect rect;
    // The innermost group's rectangle; drawing is clipped to it.
    std::optional<GuiRect> clip;
    std::string text;
    GuiTransform transform;
    // transform.rotation(), for reading.
    float rotation = 0.0f;
    Color tint;
    // Labels and toggles; font_size resolved to the size used.
    GuiStyle style;
    // Scrollbars: the value returned, the thumb size and the range.
    float value = 0.0f;
    float thumb_size = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    // Toggles: the state returned.
    bool on = false;
    std::shared_ptr<const Texture> texture;
};

}  // namespace platform
