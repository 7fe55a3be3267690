#pragma once

// Draws the UI model's canvases and the immediate-mode GUI pass's record through Dear ImGui's
// draw lists, into the frame buffer bound when draw() is called, in screen pixels. Canvases go
// first in their draw order, each object's graphics before its children's, the focus frame around
// the control with the keys' focus over its canvas (focus_navigator.h), with the GUI record
// between the game's canvases and the overlays (canvas_layers): the ads stand above everything
// the game draws. Texts use one TrueType font, scaled to each size. Needs a current context.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct ImFont;
struct ImDrawList;
struct ImGuiContext;

namespace platform {

class Engine;
struct Rect;
class Image;
class SceneObject;
class Text;
class TextureCache;
struct GuiDrawCall;

class UiDrawer {
public:
    // Throws std::runtime_error naming the font file when it cannot be read.
    UiDrawer(TextureCache& textures, const std::filesystem::path& font_file);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    void draw(Engine& engine, int width, int height);

    // Width of a run of text at a size, in the same units as the size.
    float text_width(std::string_view text, float size) const;
    float text_height(float size) const;

private:
    void draw_object(const SceneObject& object, float scale, float screen_height);
    // `rect` in screen pixels, y up; `scale` the canvas's pixels per unit.
    void draw_focus_frame(const Rect& rect, float scale, float screen_height);
    void draw_image(const Image& image, float scale, float screen_height);
    void draw_text(const Text& text, float scale, float screen_height);
    void draw_gui_call(const GuiDrawCall& call);

    TextureCache& textures_;
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    ImDrawList* list_ = nullptr;
};

// The font the game's texts use: DejaVu Sans from fonts-dejavu-core.
std::filesystem::path default_font_file();

}  // namespace platform
