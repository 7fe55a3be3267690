#include "platform/desktop/gui/ui_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/render/texture_cache.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

// The size the font is rasterised at; other sizes scale it.
constexpr float kFontPixels = 32.0f;

// The frame around the control with the focus: a bright band between dark edges, so that it
// shows on light and dark art alike; canvas units, outside the control's rectangle.
constexpr Color kFocusBand{1.0f, 0.84f, 0.15f, 1.0f};
constexpr Color kFocusEdge{0.05f, 0.06f, 0.04f, 0.9f};
constexpr float kFocusGap = 3.0f;
constexpr float kFocusBandWidth = 4.0f;
constexpr float kFocusEdgeWidth = 1.5f;
constexpr float kFocusRounding = 6.0f;

// ImGui clamps each channel to 0..1 before packing it into a byte.
ImU32 to_u32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The backend expects the OpenGL texture name itself in the id; it is a number carried in a
// pointer-sized value, never dereferenced.
ImTextureID texture_id(unsigned image) {
    // The UI library's OpenGL backend takes the texture's name in place of a pointer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(image));
}

// Takes points from a rect's own space through canvas units to pixels. With scale 2 and a screen
// 600 high, canvas point (10, 50) becomes (20, 500).
struct ScreenMap {
    const RectTransform& rt;
    float scale;
    float screen_height;
    // A point in the rect transform's rect space to screen pixels, y down.
    ImVec2 operator()(Vec2 p) const {
        const Vec2 c = rt.rect_to_canvas_space(p);
        return {c.x * scale, screen_height - c.y * scale};
    }
};

// Where a ray from the centre of `r` at `degrees` meets its edge.
Vec2 edge_point(const Rect& r, float degrees) {
    // The ray leaves the rect at the nearer of its crossings with a vertical and a horizontal
    // edge. For a rect 100 x 40 at 45 degrees these lie at about 70.7 and 28.3, so the point is 20
    // right of and 20 above the centre, on the top edge. A ray parallel to an edge pair gets a
    // huge distance instead of a division by zero, and the other one wins.
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    const float hw = r.width() * 0.5f;
    const float hh = r.height() * 0.5f;
    const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return r.center() + Vec2{dx * t, dy * t};
}

}  // namespace

std::filesystem::path default_font_file() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

UiDrawer::UiDrawer(TextureCache& textures, const std::filesystem::path& font_file)
    : textures_(textures) {
    if (!std::filesystem::is_regular_file(font_file)) {
        throw std::runtime_error("the font " + font_file.string() +
                                 " is missing (install fonts-dejavu-core)");
    }
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    static constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0};
    font_ = io.Fonts->AddFontFromFileTTF(font_file.string().c_str(), kFontPixels, nullptr, kRanges);
    if (!font_) {
        ImGui::DestroyContext(context_);
        throw std::runtime_error("cannot read the font " + font_file.string());
    }
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

UiDrawer::~UiDrawer() {
    // The backend shuts down the current context, which need not be this one; it must go before
    // the context that holds its data.
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

float UiDrawer::text_width(std::string_view text, float size) const {
    // No wrapping and no practical width limit, so the run is measured as it stands. Glyph
    // advances scale linearly from the rasterised size: at size 16 a run is half as wide as at 32.
    return font_->CalcTextSizeA(size, 1e30f, 0.0f, text.data(), text.data() + text.size()).x;
}

float UiDrawer::text_height(float size) const {
    return size;
}

void UiDrawer::draw(Engine& engine, int width, int height) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    list_ = ImGui::GetBackgroundDrawList();
    list_->PushTextureID(io.Fonts->TexID);

    const float screen_height = static_cast<float>(height);
    const FocusNavigator* focus = FocusNavigator::of(engine);
    const std::optional<FocusFrame> frame = focus != nullptr ? focus->focus_frame() : std::nullopt;
    // The focus frame goes over the focused control's canvas, under the canvases above it.
    const auto draw_canvas = [&](Canvas* canvas) {
        draw_object(canvas->object(), canvas->scale_factor(), screen_height);
        if (frame && frame->canvas == canvas) {
            draw_focus_frame(frame->rect, canvas->scale_factor(), screen_height);
        }
    };
    const CanvasLayers layers = canvas_layers(engine);
    for (Canvas* canvas : layers.under_gui) {
        draw_canvas(canvas);
    }
    if (GuiSystem* gui = engine.system<GuiSystem>()) {
        for (const GuiDrawCall& call : gui->gui().draw_calls()) {
            draw_gui_call(call);
        }
    }
    for (Canvas* canvas : layers.over_gui) {
        draw_canvas(canvas);
    }
    list_->PopTextureID();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    list_ = nullptr;
}

void UiDrawer::draw_focus_frame(const Rect& rect, float scale, float screen_height) {
    const auto ring = [&](float out, float width, Color colour) {
        const float grow = (kFocusGap + out) * scale;
        const ImVec2 low(rect.min.x - grow, screen_height - rect.max().y - grow);
        const ImVec2 high(rect.max().x + grow, screen_height - rect.min.y + grow);
        list_->AddRect(low, high, to_u32(colour), (kFocusRounding + out) * scale, 0, width * scale);
    };
    ring(kFocusBandWidth + kFocusEdgeWidth * 0.5f, kFocusEdgeWidth, kFocusEdge);
    ring(kFocusBandWidth * 0.5f, kFocusBandWidth, kFocusBand);
    ring(-kFocusEdgeWidth * 0.5f, kFocusEdgeWidth, kFocusEdge);
}

void UiDrawer::draw_object(const SceneObject& object, float scale, float screen_height) {
    // Returning here leaves out the children as well.
    if (!object.active_in_hierarchy()) {
        return;
    }
    for (const Graphic* graphic : object.get_components<Graphic>()) {
        // draw_image() and draw_text() dereference the rect transform without a check of their
        // own.
        if (!graphic->is_active_and_enabled() || !graphic->rect_transform()) {
            continue;
        }
        const std::optional<Rect> clip = graphic->clip_rect();
        if (clip) {
            // The flip swaps the vertical edges, so the clip's upper edge gives the smaller y.
            // With scale 2 and height 600, a clip from y 20 to 50 covers pixels 500 to 560. The
            // last argument intersects it with the clip already in force.
            list_->PushClipRect(ImVec2(clip->min.x * scale, screen_height - clip->max().y * scale),
                                ImVec2(clip->max().x * scale, screen_height - clip->min.y * scale),
                                true);
        }
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            draw_image(*image, scale, screen_height);
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            draw_text(*text, scale, screen_height);
        }
        // Popped here and not in the drawing methods, so their early returns cannot leave a clip
        // behind.
        if (clip) {
            list_->PopClipRect();
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        draw_object(object.child(i), scale, screen_height);
    }
}

void UiDrawer::draw_image(const Image& image, float scale, float screen_height) {
    const RectTransform& rt = *image.rect_transform();
    const Rect r = rt.rect();
    // Also keeps the divisions in uv below from dividing by zero.
    if (r.width() <= 0.0f || r.height() <= 0.0f) {
        return;
    }
    const ScreenMap map{rt, scale, screen_height};
    const ImU32 colour = to_u32(image.drawn_color());
    const unsigned sprite = image.sprite().empty() ? 0 : textures_.sprite(image.sprite());
    // With no sprite the image is a plain coloured shape: it samples the white pixel of the font
    // atlas, so the vertex colour comes through unchanged.
    const ImTextureID tex = sprite ? texture_id(sprite) : ImGui::GetIO().Fonts->TexID;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Sprites are uploaded bottom row first, so v runs up as canvas y does.
    const auto uv = [&](Vec2 p) {
        if (!sprite) {
            return white;
        }
        return ImVec2((p.x - r.min.x) / r.width(), (p.y - r.min.y) / r.height());
    };
    // Each corner is mapped on its own, so a rotated rect gives a rotated quad. Corners and
    // texture coordinates run in the same order: bottom left, bottom right, top right, top left.
    const auto quad = [&](const Rect& part, ImVec2 uv_min, ImVec2 uv_max) {
        list_->PushTextureID(tex);
        list_->AddImageQuad(tex, map({part.min.x, part.min.y}), map({part.max().x, part.min.y}),
                            map({part.max().x, part.max().y}), map({part.min.x, part.max().y}),
                            sprite ? uv_min : white, sprite ? ImVec2(uv_max.x, uv_min.y) : white,
                            sprite ? uv_max : white, sprite ? ImVec2(uv_min.x, uv_max.y) : white,
                            colour);
        list_->PopTextureID();
    };

    if (image.type() == ImageType::kFilled && image.fill_method() == FillMethod::kRadial) {
        const RadialSweep sweep = image.radial_sweep();
        if (std::abs(sweep.sweep) <= 0.0f) {
            return;
        }
        // One triangle for about every 4 degrees, and at least 4: a full turn gives 90, a sweep of
        // 10 degrees gives 4. The absolute value is for sweeps that run the other way, which are
        // negative.
        const int steps = std::max(4, static_cast<int>(std::abs(sweep.sweep) / 4.0f));
        list_->PushTextureID(tex);
        // Each triangle brings three vertices of its own, and PrimVtx writes one vertex and one
        // index, so the loop must write exactly what is reserved here.
        list_->PrimReserve(steps * 3, steps * 3);
        const Vec2 centre = r.center();
        for (int i = 0; i < steps; ++i) {
            const float a0 =
                sweep.start + sweep.sweep * static_cast<float>(i) / static_cast<float>(steps);
            const float a1 =
                sweep.start + sweep.sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
            const Vec2 p0 = edge_point(r, a0);
            const Vec2 p1 = edge_point(r, a1);
            list_->PrimVtx(map(centre), uv(centre), colour);
            list_->PrimVtx(map(p0), uv(p0), colour);
            list_->PrimVtx(map(p1), uv(p1), colour);
        }
        list_->PopTextureID();
        return;
    }
    if (image.type() == ImageType::kSliced) {
        const std::array<Rect, 9> parts = image.slices(r);
        for (const Rect& part : parts) {
            if (part.width() > 0.0f && part.height() > 0.0f) {
                const ImVec2 a = uv(part.min);
                const ImVec2 b = uv(part.max());
                quad(part, a, b);
            }
        }
        return;
    }
    const Rect drawn = image.type() == ImageType::kFilled ? image.drawn_rect(r) : r;
    if (drawn.width() <= 0.0f || drawn.height() <= 0.0f) {
        return;
    }
    // Texture coordinates are taken against the whole rect, so a partly filled image is cropped,
    // not squeezed: the left half of a rect 200 wide shows u from 0 to 0.5.
    quad(drawn, uv(drawn.min), uv(drawn.max()));
}

void UiDrawer::draw_text(const Text& text, float scale, float screen_height) {
    const RectTransform& rt = *text.rect_transform();
    const Rect r = rt.rect();
    const ScreenMap map{rt, scale, screen_height};
    const ImU32 colour = to_u32(text.drawn_color());
    // Layout runs in canvas units with the unscaled font size; scaling comes only when drawing, so
    // line breaks do not depend on the scale.
    const auto measure = [this](std::string_view run, int size) {
        return text_width(run, static_cast<float>(size));
    };
    const float pixels = static_cast<float>(text.font_size()) * scale;
    for (const TextLine& line : text.layout(r, measure)) {
        const ImVec2 top_left = map({line.rect.min.x, line.rect.max().y});
        const float line_height = line.rect.height() * scale;
        // The glyphs sit centred in their line when the spacing is wider than the font.
        const ImVec2 at(top_left.x, top_left.y + (line_height - pixels) * 0.5f);
        list_->AddText(font_, pixels, at, colour, line.text.data(),
                       line.text.data() + line.text.size());
    }
}

void UiDrawer::draw_gui_call(const GuiDrawCall& call) {
    // The clip is passed on without the call's transform, so it has to be in screen pixels
    // already.
    if (call.clip) {
        const GuiRect& c = *call.clip;
        list_->PushClipRect(ImVec2(c.x, c.y), ImVec2(c.x + c.width, c.y + c.height), true);
    }
    // Transforming the corners one by one lets a rotated or scaled call draw correctly as a quad.
    const auto corner = [&](float x, float y) {
        const Vec2 p = call.transform.apply({x, y});
        return ImVec2(p.x, p.y);
    };
    const auto fill = [&](const GuiRect& g, Color c) {
        list_->AddQuadFilled(corner(g.x, g.y), corner(g.x + g.width, g.y),
                             corner(g.x + g.width, g.y + g.height), corner(g.x, g.y + g.height),
                             to_u32(times(c, call.tint)));
    };
    const auto label = [&](float x, float y, const std::string& s) {
        const float size = static_cast<float>(call.style.font_size);
        list_->AddText(font_, size, corner(x, y), to_u32(times(call.style.text_color, call.tint)),
                       s.data(), s.data() + s.size());
    };
    const GuiRect& rect = call.rect;
    switch (call.kind) {
        case GuiDrawKind::kLabel:
            label(rect.x, rect.y, call.text);
            break;
        case GuiDrawKind::kHorizontalScrollbar: {
            fill(rect, {0.1f, 0.1f, 0.1f, 0.7f});
            // An empty or reversed range shows the track alone and avoids a division by zero.
            const float range = call.right - call.left;
            if (range > 0.0f) {
                // For a range of 0 to 100, value 25 and thumb 50 on a bar 200 wide, the thumb
                // starts 50 in and is 100 wide. At value 80 only 40 remain, so it is cut to stay
                // inside the bar. The lower limit of 0.05 keeps a tiny thumb visible.
                const float from = std::clamp((call.value - call.left) / range, 0.0f, 1.0f);
                const float size = std::clamp(call.thumb_size / range, 0.05f, 1.0f);
                fill({rect.x + rect.width * from, rect.y + 1.0f,
                      std::min(rect.width * size, rect.width * (1.0f - from)), rect.height - 2.0f},
                     {0.75f, 0.75f, 0.75f, 1.0f});
            }
            break;
        }
        case GuiDrawKind::kToggle: {
            const float box = Gui::kToggleBox;
            fill({rect.x, rect.y, box, box}, {0.15f, 0.15f, 0.15f, 0.8f});
            if (call.on) {
                // The mark is inset by 3 on each side, hence 6 off the width and height.
                fill({rect.x + 3.0f, rect.y + 3.0f, box - 6.0f, box - 6.0f},
                     {0.9f, 0.9f, 0.9f, 1.0f});
            }
            label(rect.x + box + Gui::kToggleGap, rect.y, call.text);
            break;
        }
        case GuiDrawKind::kTexture: {
            const unsigned image = textures_.texture(call.texture);
            // A texture the cache has no image for draws nothing, unlike a canvas image, which
            // falls back to plain colour.
            if (image) {
                const ImTextureID tex = texture_id(image);
                list_->PushTextureID(tex);
                // The corners start at the top left here, so v starts at 1: the top of the picture
                // is at the high end of v, as with sprites.
                list_->AddImageQuad(tex, corner(rect.x, rect.y),
                                    corner(rect.x + rect.width, rect.y),
                                    corner(rect.x + rect.width, rect.y + rect.height),
                                    corner(rect.x, rect.y + rect.height), ImVec2(0, 1),
                                    ImVec2(1, 1), ImVec2(1, 0), ImVec2(0, 0), to_u32(call.tint));
                list_->PopTextureID();
            }
            break;
        }
    }
    // The cases leave by break, not return, so that the clip pushed above is always popped before
    // the next call.
    if (call.clip) {
        list_->PopClipRect();
    }
}

}  // namespace platform
