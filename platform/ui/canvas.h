#pragma once

// The root of a UI tree: its size in canvas units and its pointer input.
//
// The canvas scales its reference resolution to the screen: the scale factor is the screen's
// width over the reference width, or its height over the reference height, or a blend between
// the two on a logarithmic scale (`match_width_or_height` 0: width, 1: height). Canvas space
// has its origin in the bottom-left corner, y up, in canvas units (screen pixels over the scale
// factor). The screen is the Screen service's (services.h) as it is when asked, so every scene
// load and every resolution change is followed at once; on an engine without the device
// services it is the size set with set_screen_size(), or the reference resolution.
//
// Order: the enabled canvases on active objects are drawn by increasing sort order, ties in
// the order of the scene tree (canvases_in_draw_order), and offered pointer events the other
// way round, topmost first (route_pointer_down and the others). The immediate-mode GUI pass is
// drawn over the game's canvases and under the runtime's overlays, the canvases of sort order
// kOverlaySortOrder and above (the ads): canvas_layers says which are which.
//
// Pointer input (pointer_input.h): a press goes to the topmost control under the point: of the
// active, enabled images and texts that are raycast targets and contain the point (outside the
// viewport of a scroll view nothing inside it is hit), the one drawn last, in tree order with
// later children above earlier ones and children above their parent. From the object hit, the
// nearest object up the chain with an enabled pointer control (controls.h) takes the press; all
// of its pointer controls that accept pointers get pointer_down. The release tells them whether
// it happened over the same object, which makes the press a click. A slider or a scroll view up
// the chain follows the pointer while it is held (pointer_drag_target.h). Scripts drive the
// controls directly through controls.h instead. Main thread.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect.h"
#include "platform/ui/unit_interval.h"

namespace platform {

class Canvas : public Component, public PointerInput {
public:
    // How far, in screen pixels, a held pointer moves before a scroll view starts to drag.
    static constexpr float kDragThreshold = 10.0f;
    // The lowest sort order of an overlay; the game's canvases keep below it.
    static constexpr int kOverlaySortOrder = 32000;

    Vec2 reference_resolution() const { return reference_resolution_; }
    void set_reference_resolution(Vec2 resolution) { reference_resolution_ = resolution; }
    float match_width_or_height() const { return match_width_or_height_.value; }
    void set_match_width_or_height(float match);
    // Canvases with a higher sort order are drawn above, and offered pointer events first.
    int sort_order() const { return sort_order_; }
    void set_sort_order(int order) { sort_order_ = order; }
    // Drawn over the immediate-mode GUI pass.
    bool overlay() const { return sort_order_ >= kOverlaySortOrder; }

    // Pixels.
    Vec2 screen_size() const;
    // Throws std::logic_error on an engine with the device services: there the Screen service
    // decides.
    void set_screen_size(Vec2 pixels);
    // Screen pixels per canvas unit; 1 while the reference resolution or the screen has no area.
    float scale_factor() const;
    // Canvas units.
    Vec2 size() const;
    Rect rect() const { return {{}, size()}; }
    Vec2 screen_to_canvas(Vec2 screen_point) const { return screen_point / scale_factor(); }

    // The object of the topmost raycast target at a screen point, or nullptr.
    SceneObject* raycast(Vec2 screen_point) const;

    // The canvas takes a press that hits one of its raycast targets, and the moves and the
    // release of a pointer whose press it took; canvases are offered events from the highest
    // sort order down. A press of a pointer that is already down releases the earlier press
    // first, outside.
    bool pointer_down(int pointer, Vec2 screen_point) override;
    bool pointer_move(int pointer, Vec2 screen_point) override;
    bool pointer_up(int pointer, Vec2 screen_point) override;
    bool is_pointer_down(int pointer) const;
    // A mouse over the canvas, no button held: the buttons of the object it would press are
    // highlighted, those it left are not. Returns whether the point is over one of its raycast
    // targets.
    bool pointer_hover(Vec2 screen_point);
    // The mouse went elsewhere: nothing of this canvas is highlighted.
    void clear_hover();
    // A mouse wheel turned over a screen point (notches, controls.h): the nearest wheel control
    // up the chain from the raycast target there turns. Returns whether the point is over one of
    // the canvas's raycast targets, so that a canvas above takes the wheel from those below.
    bool pointer_wheel(Vec2 screen_point, float right, float up);

    // Held pointers are released, outside, when the canvas is disabled.
    void on_disable() override;

private:
    struct Press {
        int pointer = 0;
        Handle<SceneObject> pressed;  // the object whose pointer controls took the press
        Handle<Component> drag;       // the drag target following the pointer
        Vec2 down_at;                 // screen point
        bool dragging = false;
    };

    std::vector<Press>::iterator find_press(int pointer);
    void release(Press press, Vec2 screen_point, bool cancelled);
    void hover(SceneObject* over);

    static const bool registered_;

    Vec2 reference_resolution_{960.0f, 640.0f};
    UnitInterval match_width_or_height_{0.0f};
    int sort_order_ = 0;
    Vec2 screen_size_;
    bool screen_size_set_ = false;
    std::vector<Press> presses_;
    Handle<SceneObject> hovered_;
};

// Enabled canvases on active objects, bottom first (by sort order, ties in tree order).
// Canvases inside another canvas are drawn as part of it and are not listed.
std::vector<Canvas*> canvases_in_draw_order(Engine& engine);

// canvases_in_draw_order cut where the immediate-mode GUI pass is drawn, each part bottom first.
struct CanvasLayers {
    std::vector<Canvas*> under_gui;
    std::vector<Canvas*> over_gui;
};
CanvasLayers canvas_layers(Engine& engine);

// A pointer event offered to the canvases topmost first, until one takes it; whether one did.
bool route_pointer_down(Engine& engine, int pointer, Vec2 screen_point);
bool route_pointer_move(Engine& engine, int pointer, Vec2 screen_point);
bool route_pointer_up(Engine& engine, int pointer, Vec2 screen_point);
// The mouse, no button held: the topmost canvas under it highlights, the others let go.
bool route_pointer_hover(Engine& engine, Vec2 screen_point);
// The mouse wheel, to the topmost canvas under the mouse.
bool route_pointer_wheel(Engine& engine, Vec2 screen_point, float right, float up);

// What a press released over `object` does, wherever it is: its enabled pointer controls that
// accept pointers get pointer_down, then pointer_up over it.
void click(SceneObject& object);

}  // namespace platform
