/*
 * Composes, inverts and reads the affine transforms recorded with drawn controls, and gives each
 * draw kind its name.
 */
#include "platform/gui/gui_draw_call.h"

namespace platform {

GuiTransform GuiTransform::operator*(const GuiTransform& first) const {
    GuiTransform r;
    r.a = a * first.a + c * first.b;
    r.b = b * first.a + d * first.b;
    r.c = a * first.c + c * first.d;
    r.d = b * first.c + d * first.d;
    r.tx = a * first.tx + c * first.ty + tx;
    r.ty = b * first.tx + d * first.ty + ty;
    return r;
}

GuiTransform GuiTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f) {
        return {};
    }
    GuiTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The translation is undone through the inverted linear part: a scale of 2 with tx 10 gives a
    // 0.5 and tx -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float GuiTransform::rotation() const {
    // (a, b) is where the x axis ends up, so a 0 and b 1 read as 90 degrees.
    return std::atan2(b, a) * kRadToDeg;
}

const char* gui_draw_kind_name(GuiDrawKind kind) {
    switch (kind) {
        case GuiDrawKind::kLabel:
            return "label";
        case GuiDrawKind::kHorizontalScrollbar:
            return "horizontal_scrollbar";
        case GuiDrawKind::kToggle:
            return "toggle";
        case GuiDrawKind::kTexture:
            return "texture";
    }
    return "?";
}

}  // namespace platform
