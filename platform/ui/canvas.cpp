/*
 * Finds which UI object lies under a screen point and carries pointer presses, drags, hovering and
 * the wheel to the components there. The route functions offer an event to the outermost canvases
 * from the topmost down. A canvas that takes a pointer_down stores a Press, and later moves and
 * the release follow that record rather than whatever is under the pointer. Callbacks may destroy
 * or disable anything, so targets are held as handles and looked up again before each call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <stdexcept>

#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_drag_target.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {

namespace {

// Walks the tree depth first in draw order, a parent before its children, and lets each later hit
// overwrite `topmost`. If siblings 0 and 1 both contain the point, 1 wins. An inactive object
// hides its whole subtree.
void collect_topmost(SceneObject& object, Vec2 point, bool clipped, SceneObject*& topmost) {
    if (!object.active_self()) {
        return;
    }
    if (!clipped) {
        for (const Graphic* graphic : object.get_components<Graphic>()) {
            if (!graphic->is_active_and_enabled() || !graphic->raycast_target()) {
                continue;
            }
            const RectTransform* rt = graphic->rect_transform();
            if (rt != nullptr && rt->contains_canvas_point(point)) {
                topmost = &object;
                break;
            }
        }
    }
    // Tested after the object's own graphics, so a scroll view clips its descendants but not
    // itself. `clipped` is passed by value, so siblings of this object are unaffected.
    for (const ScrollView* scroll : object.get_components<ScrollView>()) {
        if (scroll->is_active_and_enabled() && !scroll->viewport_contains(point)) {
            clipped = true;
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect_topmost(object.child(i), point, clipped, topmost);
    }
}

// The first active component on the object that implements Interface, or nullptr. The dynamic_cast
// is needed because Interface need not derive from Component.
template <typename Interface>
Component* live_implementation(const SceneObject& object) {
    for (Component* c : object.get_components<Component>()) {
        if (c->is_active_and_enabled() && dynamic_cast<Interface*>(c) != nullptr) {
            return c;
        }
    }
    return nullptr;
}

// From the object hit up to the canvas's own object.
template <typename Interface>
SceneObject* nearest_with(SceneObject* hit, const SceneObject& root) {
    for (SceneObject* o = hit; o != nullptr; o = o->parent()) {
        if (live_implementation<Interface>(*o) != nullptr) {
            return o;
        }
        // Stops after the root has been tested, so a control on the canvas's own object can still
        // be found but nothing above it.
        if (o == &root) {
            break;
        }
    }
    return nullptr;
}

// Returns handles because calling one control may destroy the next one in the list.
std::vector<Handle<Component>> pointer_controls(const SceneObject* object) {
    std::vector<Handle<Component>> out;
    if (object != nullptr) {
        for (Component* c : object->get_components<Component>()) {
            if (c->is_active_and_enabled() && dynamic_cast<PointerControl*>(c) != nullptr) {
                out.emplace_back(c);
            }
        }
    }
    return out;
}

// Asked right before each call: a control that an earlier callback destroyed, disabled or made
// refuse pointers gives nullptr and is skipped.
PointerControl* accepting(const Handle<Component>& handle) {
    Component* c = handle.get();
    if (c == nullptr || !c->is_active_and_enabled()) {
        return nullptr;
    }
    auto* control = dynamic_cast<PointerControl*>(c);
    return control != nullptr && control->accepts_pointer() ? control : nullptr;
}

PointerDragTarget* drag_target(const Handle<Component>& handle) {
    Component* c = handle.get();
    if (c == nullptr || !c->is_active_and_enabled()) {
        return nullptr;
    }
    auto* target = dynamic_cast<PointerDragTarget*>(c);
    return target != nullptr && target->accepts_drag() ? target : nullptr;
}

}  // namespace

void Canvas::set_match_width_or_height(float match) {
    match_width_or_height_.value = clamp_unit(match);
}

Vec2 Canvas::screen_size() const {
    if (engine().system<Services>() != nullptr) {
        const Screen& screen = Screen::of(engine());
        return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    }
    // Until a size is set, the reference resolution stands in for the screen, which makes the
    // scale factor 1.
    return screen_size_set_ ? screen_size_ : reference_resolution_;
}

void Canvas::set_screen_size(Vec2 pixels) {
    if (engine().system<Services>() != nullptr) {
        throw std::logic_error("Canvas on " + object().path() +
                               ": the screen size comes from the Screen service here; set its "
                               "resolution instead");
    }
    screen_size_ = pixels;
    screen_size_set_ = true;
}

float Canvas::scale_factor() const {
    const Vec2 screen = screen_size();
    const Vec2 reference = reference_resolution_;
    // The negated test also catches NaN sizes. Falling back to 1 keeps the logarithms defined and
    // the division in size() valid.
    if (!(reference.x > 0.0f && reference.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f)) {
        return 1.0f;
    }
    const float by_width = std::log2(screen.x / reference.x);
    const float by_height = std::log2(screen.y / reference.y);
    // Blends the two ratios as powers of two, so that doubling and halving weigh the same. With
    // reference 800x600 and match 0.5, a 1600x300 screen gives lerp(1, -1) = 0 and factor 1; a
    // 1600x600 screen gives 2^0.5, about 1.41.
    const float factor = std::exp2(std::lerp(by_width, by_height, match_width_or_height_.value));
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

Vec2 Canvas::size() const {
    return screen_size() / scale_factor();
}

SceneObject* Canvas::raycast(Vec2 screen_point) const {
    if (!is_active_and_enabled()) {
        return nullptr;
    }
    SceneObject* topmost = nullptr;
    collect_topmost(object(), screen_to_canvas(screen_point), false, topmost);
    return topmost;
}

std::vector<Canvas::Press>::iterator Canvas::find_press(int pointer) {
    return std::find_if(presses_.begin(), presses_.end(),
                        [pointer](const Press& p) { return p.pointer == pointer; });
}

bool Canvas::is_pointer_down(int pointer) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [pointer](const Press& p) { return p.pointer == pointer; });
}

// True for a hit on any raycast graphic, even with no control above it, so a plain panel still
// shields the canvases below.
bool Canvas::pointer_hover(Vec2 screen_point) {
    SceneObject* hit = raycast(screen_point);
    hover(hit != nullptr ? nearest_with<PointerControl>(hit, object()) : nullptr);
    return hit != nullptr;
}

void Canvas::clear_hover() {
    hover(nullptr);
}

bool Canvas::pointer_wheel(Vec2 screen_point, float right, float up) {
    SceneObject* hit = raycast(screen_point);
    if (hit == nullptr) {
        return false;
    }
    if (SceneObject* turned = nearest_with<WheelControl>(hit, object())) {
        // The cast cannot give nullptr: nearest_with only returns an object that has a live
        // WheelControl.
        dynamic_cast<WheelControl*>(live_implementation<WheelControl>(*turned))
            ->turn_wheel(right, up);
    }
    return true;
}

void Canvas::hover(SceneObject* over) {
    // Staying on the same object changes nothing. If the hovered object is gone its handle gives
    // nullptr, and there is no button left to reset.
    if (hovered_.get() != over) {
        if (SceneObject* left = hovered_.get()) {
            for (Button* b : left->get_components<Button>()) {
                b->set_highlighted(false);
            }
        }
        hovered_ = over;
        if (over != nullptr) {
            for (Button* b : over->get_components<Button>()) {
                b->set_highlighted(true);
            }
        }
    }
}

bool Canvas::pointer_down(int pointer, Vec2 screen_point) {
    if (!is_active_and_enabled()) {
        return false;
    }
    // Releasing an earlier press and pressing controls both run callbacks that may destroy this
    // canvas; the handle tells whether it still exists.
    const Handle<Canvas> self(this);
    // A second down without an up in between ends the earlier press as cancelled, so that a
    // pointer has one press at a time. The press is copied and erased first because release() runs
    // callbacks that may change presses_.
    if (auto it = find_press(pointer); it != presses_.end()) {
        const Press earlier = *it;
        presses_.erase(it);
        release(earlier, earlier.down_at, true);
        if (!self || !is_active_and_enabled()) {
            return true;
        }
    }
    SceneObject* hit = raycast(screen_point);
    if (hit == nullptr) {
        return false;
    }
    Press press;
    press.pointer = pointer;
    // The control and the drag target are looked up separately and may be different objects: for a
    // button inside a scrolling list, both are remembered until the movement decides between them.
    press.pressed = nearest_with<PointerControl>(hit, object());
    if (SceneObject* dragged = nearest_with<PointerDragTarget>(hit, object())) {
        press.drag = live_implementation<PointerDragTarget>(*dragged);
    }
    press.down_at = screen_point;
    PointerDragTarget* at_once = drag_target(press.drag);
    if (at_once != nullptr && !at_once->drags_at_once()) {
        at_once = nullptr;
    }
    press.dragging = at_once != nullptr;
    // Converted before the callbacks run, because the canvas may no longer exist after them.
    const Vec2 canvas_point = screen_to_canvas(screen_point);
    const std::vector<Handle<Component>> controls = pointer_controls(press.pressed.get());
    // Stored before any callback, so that a control which disables the canvas leaves a press that
    // on_disable() can find and cancel.
    presses_.push_back(press);

    for (const Handle<Component>& handle : controls) {
        if (PointerControl* control = accepting(handle)) {
            control->pointer_down();
        }
    }
    // The target is fetched again, since a pointer_down() above may have destroyed it or made it
    // refuse drags.
    if (at_once != nullptr && self && (at_once = drag_target(press.drag)) != nullptr) {
        at_once->drag_begin(canvas_point);
    }
    return true;
}

bool Canvas::pointer_move(int pointer, Vec2 screen_point) {
    auto it = find_press(pointer);
    // Only the canvas holding this pointer's press answers true, wherever the pointer has moved
    // since.
    if (it == presses_.end()) {
        return false;
    }
    const Vec2 canvas_point = screen_to_canvas(screen_point);
    PointerDragTarget* target = drag_target(it->drag);
    if (target == nullptr) {
        return true;
    }
    if (it->dragging) {
        target->drag_move(canvas_point);
        return true;
    }
    const Vec2 moved = screen_point - it->down_at;
    // Measured in screen pixels from where the press began, so the threshold does not vary with
    // the canvas's scale. Smaller movements leave the press able to end as a click.
    if (moved.length() < kDragThreshold) {
        return true;
    }
    // The record is updated and all that is needed is copied out before the callbacks below, which
    // may change presses_ and invalidate `it`.
    it->dragging = true;
    std::vector<Handle<Component>> cancelled;
    // A drag on another object takes the press away from the control: a button in a scrolling list
    // gets pointer_up(false) and does not click. When both are on one object, the press goes on
    // beside the drag.
    if (it->pressed.get() != &it->drag->object()) {
        cancelled = pointer_controls(it->pressed.get());
        it->pressed = nullptr;
    }
    const Vec2 start = screen_to_canvas(it->down_at);
    const Handle<Component> drag = it->drag;
    for (const Handle<Component>& handle : cancelled) {
        if (PointerControl* control = accepting(handle)) {
            control->pointer_up(false);
        }
    }
    if ((target = drag_target(drag)) != nullptr) {
        // The drag begins where the press did, so the distance covered below the threshold is not
        // lost: pressed at x 100 and now at 120, the target gets the point for 100 and then the
        // one for 120.
        target->drag_begin(start);
    }
    if ((target = drag_target(drag)) != nullptr) {
        target->drag_move(canvas_point);
    }
    return true;
}

bool Canvas::pointer_up(int pointer, Vec2 screen_point) {
    auto it = find_press(pointer);
    if (it == presses_.end()) {
        return false;
    }
    const Press press = *it;
    presses_.erase(it);
    release(press, screen_point, false);
    return true;
}

// `inside` holds when the nearest control under the release point is the object that was pressed,
// so letting go over another graphic of the same button still counts. A cancelled press is never
// inside. If a drag took the press over, `pressed` is null and only drag_end() is sent.
void Canvas::release(Press press, Vec2 screen_point, bool cancelled) {
    bool inside = false;
    if (!cancelled && press.pressed) {
        SceneObject* hit = raycast(screen_point);
        inside =
            hit != nullptr && nearest_with<PointerControl>(hit, object()) == press.pressed.get();
    }
    const Vec2 canvas_point = screen_to_canvas(screen_point);
    for (const Handle<Component>& handle : pointer_controls(press.pressed.get())) {
        if (PointerControl* control = accepting(handle)) {
            control->pointer_up(inside);
        }
    }
    if (press.dragging) {
        if (PointerDragTarget* target = drag_target(press.drag)) {
            target->drag_end(canvas_point);
        }
    }
}

void Canvas::on_disable() {
    std::vector<Press> held;
    // The list is emptied first, so callbacks find no press left on this canvas and cannot disturb
    // the loop.
    held.swap(presses_);
    for (const Press& press : held) {
        release(press, press.down_at, true);
    }
}

namespace {

bool inside_another_canvas(const Canvas& canvas) {
    // Starts at the parent, so a canvas does not count itself. A disabled outer canvas does not
    // count either.
    for (const SceneObject* o = canvas.object().parent(); o != nullptr; o = o->parent()) {
        for (const Canvas* c : o->get_components<Canvas>()) {
            if (c->is_active_and_enabled()) {
                return true;
            }
        }
    }
    return false;
}

template <typename Call>
bool offer_topmost_first(Engine& engine, Call&& call) {
    // The canvases are kept as handles because a call that answers false may still have destroyed
    // one further down.
    std::vector<Handle<Canvas>> order;
    for (Canvas* c : canvases_in_draw_order(engine)) {
        order.emplace_back(c);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Canvas* c = it->get(); c != nullptr && call(*c)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Canvas*> canvases_in_draw_order(Engine& engine) {
    std::vector<Canvas*> out = engine.find_objects_of_type<Canvas>();
    // A nested canvas is left out because the outer one's raycast already walks through its
    // objects; keeping it would offer the same event twice.
    std::erase_if(out, [](const Canvas* c) { return inside_another_canvas(*c); });
    // The stable sort keeps canvases of equal sort_order in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order() < b->sort_order();
    });
    return out;
}

CanvasLayers canvas_layers(Engine& engine) {
    CanvasLayers layers;
    // Each list keeps the draw order of the canvases it receives.
    for (Canvas* c : canvases_in_draw_order(engine)) {
        (c->overlay() ? layers.over_gui : layers.under_gui).push_back(c);
    }
    return layers;
}

bool route_pointer_down(Engine& engine, int pointer, Vec2 screen_point) {
    return offer_topmost_first(engine,
                               [&](Canvas& c) { return c.pointer_down(pointer, screen_point); });
}

bool route_pointer_move(Engine& engine, int pointer, Vec2 screen_point) {
    return offer_topmost_first(engine,
                               [&](Canvas& c) { return c.pointer_move(pointer, screen_point); });
}

bool route_pointer_up(Engine& engine, int pointer, Vec2 screen_point) {
    return offer_topmost_first(engine,
                               [&](Canvas& c) { return c.pointer_up(pointer, screen_point); });
}

bool route_pointer_hover(Engine& engine, Vec2 screen_point) {
    bool taken = false;
    std::vector<Handle<Canvas>> order;
    for (Canvas* c : canvases_in_draw_order(engine)) {
        order.emplace_back(c);
    }
    // The loop does not stop at the first canvas that takes the mouse, as offer_topmost_first
    // would: those below must still drop a highlight left from an earlier position.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Canvas* c = it->get()) {
            // Below the canvas that has the mouse, nothing is hovered.
            if (taken) {
                c->clear_hover();
            } else {
                taken = c->pointer_hover(screen_point);
            }
        }
    }
    return taken;
}

bool route_pointer_wheel(Engine& engine, Vec2 screen_point, float right, float up) {
    return offer_topmost_first(engine,
                               [&](Canvas& c) { return c.pointer_wheel(screen_point, right, up); });
}

// Presses and releases the object's controls directly, with no raycast and no Press record, so
// covering graphics do not matter. Each control is checked again before the release, because the
// press may have disabled it.
void click(SceneObject& object) {
    const std::vector<Handle<Component>> controls = pointer_controls(&object);
    for (const Handle<Component>& handle : controls) {
        if (PointerControl* control = accepting(handle)) {
            control->pointer_down();
        }
    }
    for (const Handle<Component>& handle : controls) {
        if (PointerControl* control = accepting(handle)) {
            control->pointer_up(true);
        }
    }
}

// The screen size is not registered: it comes from the Screen service or from set_screen_size().
const bool Canvas::registered_ = [] {
    register_component<Canvas>("Canvas")
        .field("reference_resolution", &Canvas::reference_resolution_)
        .field("match_width_or_height", &Canvas::match_width_or_height_)
        .field("sort_order", &Canvas::sort_order_);
    return true;
}();

}  // namespace platform
