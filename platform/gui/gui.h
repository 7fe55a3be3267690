#pragma once

// The immediate-mode GUI pass. Components call it from on_gui (step 10 of a frame); every call
// draws one control at once and returns its value for this frame:
//
//     void Overlay::on_gui() {
//         Gui& gui = Gui::of(engine());
//         gui.begin_vertical();
//         gui.label("alpha:");
//         alpha = gui.horizontal_scrollbar(alpha, 0.1f, 0.0f, 1.0f, 200.0f);
//         mirror = gui.toggle(mirror, "Mirror reflection");
//         gui.end_vertical();
//     }
//
// Controls without a rectangle are laid out: in the innermost vertical or horizontal layout,
// else one below the other from the top-left corner of the innermost group (the screen at
// first). Groups move and clip what is inside them. Rotation and tint apply to the controls
// drawn after them, until the end of the pass. Each pass starts with an empty record, no
// rotation and a white tint.
//
// Pointer input is queued (pointer_down/move/up, by the desktop layer or a test) and handled
// by the controls of the next pass, in the order they are called. A scrollbar follows a
// pointer pressed on it until release; a toggle flips on a press and release on it. Without
// input a control returns the value it was given.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/gui/gui_draw_call.h"

namespace platform {

class Engine;
class Texture;

class Gui {
public:
    static constexpr int kDefaultFontSize = 14;
    static constexpr float kLineHeight = 1.25f;  // times the font size
    static constexpr float kSpacing = 4.0f;
    static constexpr float kScrollbarHeight = 15.0f;
    static constexpr float kToggleBox = 16.0f;
    static constexpr float kToggleGap = 4.0f;

    // Width and height of a text in pixels at a font size.
    using TextMeasure = std::function<Vec2(std::string_view text, int font_size)>;

    Gui();

    // Throws std::logic_error naming install_gui when the engine has none.
    static Gui& of(Engine& engine);

    // --- Controls: in on_gui only (std::logic_error elsewhere) -------------------------------

    void label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
    void label(std::string_view text, const GuiStyle& style = {});
    // The thumb covers [value, value + size] of [left, right]: moved by the pointer, the value
    // runs from left to right - size. Without input the value comes back unchanged.
    float horizontal_scrollbar(const GuiRect& rect, float value, float size, float left,
                               float right);
    float horizontal_scrollbar(float value, float size, float left, float right, float width);
    bool toggle(const GuiRect& rect, bool on, std::string_view text);
    bool toggle(bool on, std::string_view text);
    void draw_texture(const GuiRect& rect, std::shared_ptr<const Texture> texture);

    void begin_vertical();
    void end_vertical();
    void begin_horizontal();
    void end_horizontal();
    // `rect` relative to the enclosing group.
    void begin_group(const GuiRect& rect);
    void end_group();

    // Turns what is drawn next by `degrees` (clockwise on screen) about `pivot`, in GUI space,
    // on top of the current transform.
    void rotate_around_pivot(float degrees, Vec2 pivot);
    const GuiTransform& transform() const { return transform_; }
    void set_transform(const GuiTransform& transform);
    Color tint() const { return tint_; }
    void set_tint(Color tint);

    // --- Input ---------------------------------------------------------------------------

    void pointer_down(Vec2 point) { queued_.push_back({Pointer::kDown, point}); }
    void pointer_move(Vec2 point) { queued_.push_back({Pointer::kMove, point}); }
    void pointer_up(Vec2 point) { queued_.push_back({Pointer::kUp, point}); }

    // --- The record and the pass ------------------------------------------------------------

    // What the last pass drew, in order; kept until the next pass begins.
    const std::vector<GuiDrawCall>& draw_calls() const { return calls_; }
    // Problems of the last pass (unbalanced layouts and groups), also written to the log.
    const std::vector<std::string>& errors() const { return errors_; }

    void set_text_measure(TextMeasure measure) { measure_ = std::move(measure); }
    Vec2 measure(std::string_view text, int font_size) const;

    // Called by GuiSystem around the GUI hooks.
    void begin_pass();
    // Returns the problems found, one line each.
    std::vector<std::string> end_pass();
    bool in_pass() const { return in_pass_; }

private:
    enum class Pointer { kDown, kMove, kUp };
    struct PointerEvent {
        Pointer kind;
        Vec2 point;
        bool taken = false;
    };
    struct Layout {
        Vec2 origin;
        bool vertical = true;
        float along = 0.0f;
        float across = 0.0f;
        bool any = false;
        Vec2 next() const;
        void advance(Vec2 size);
        Vec2 size() const { return vertical ? Vec2{across, along} : Vec2{along, across}; }
    };
    struct Group {
        Vec2 origin;
        GuiRect clip;
        std::size_t layout_depth;  // layouts open outside the group
    };

    void require_pass(const char* what) const;
    GuiRect place(Vec2 size);
    GuiRect offset(const GuiRect& rect) const;
    GuiDrawCall& record(GuiDrawKind kind, const GuiRect& rect, std::string_view text);
    int resolved_font_size(const GuiStyle& style) const;
    bool hit(const GuiRect& rect, Vec2 point) const;
    void end_layout(bool vertical, const char* name);

    TextMeasure measure_;
    bool in_pass_ = false;
    std::vector<GuiDrawCall> calls_;
    std::vector<std::string> errors_;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> events_;
    std::vector<Layout> layouts_;
    std::vector<Group> groups_;
    GuiTransform transform_;
    Color tint_;
    int control_ = 0;  // controls that take input, counted in call order within a pass
    int active_ = -1;  // the control a pointer is holding, across passes
};

}  // namespace platform
