/*
 * Keeps the focus on a control that a press could reach, and turns the focus, confirm and back
 * actions into moves and clicks. The work rests on a list of candidates, gathered by walking each
 * canvas's tree and raycasting at every control that takes the focus. handle_input gathers the
 * list when an action went down, settles the focus on it and only then moves, since a move starts
 * from the focused entry of that list. render checks the focused control alone and gathers the
 * list when it cannot stay. Between frames only the focus and the controls that lost it survive,
 * as handles.
 */
#include "platform/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace platform {

namespace {

constexpr Action kMoves[] = {Action::kFocusUp, Action::kFocusDown, Action::kFocusLeft,
                             Action::kFocusRight};
// Paired with kMoves by index in handle_input, so both arrays keep the same order and length.
constexpr FocusMove kMoveOf[] = {FocusMove::kUp, FocusMove::kDown, FocusMove::kLeft,
                                 FocusMove::kRight};
// handle_input returns early unless one of these went down, so an action it handles has to be
// listed here too.
constexpr Action kUsed[] = {Action::kFocusUp,    Action::kFocusDown, Action::kFocusLeft,
                            Action::kFocusRight, Action::kConfirm,   Action::kBack};

// Ahead by less than this (pixels) is beside, not ahead.
constexpr float kAhead = 1.0f;
// A step sideways weighs this many steps ahead.
constexpr float kSideways = 2.0f;

// Unit vectors along one axis, y up; move() relies on the length of 1 to measure in pixels.
Vec2 direction(FocusMove move) {
    switch (move) {
        case FocusMove::kUp:
            return {0.0f, 1.0f};
        case FocusMove::kDown:
            return {0.0f, -1.0f};
        case FocusMove::kLeft:
            return {-1.0f, 0.0f};
        case FocusMove::kRight:
            return {1.0f, 0.0f};
    }
    return {};
}

// The canvas an object is drawn with: the outermost enabled one up the chain.
const Canvas* drawing_canvas(const SceneObject& object) {
    // The walk goes on to the root and later finds replace earlier ones, which is what makes the
    // outermost canvas win.
    const Canvas* found = nullptr;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        for (const Canvas* c : o->get_components<Canvas>()) {
            if (c->is_active_and_enabled()) {
                found = c;
            }
        }
    }
    return found;
}

// Scaling position and size alike turns canvas units into pixels, as both spaces start in the
// bottom-left corner: (10, 20) sized 100 by 40 becomes (20, 40) sized 200 by 80 at scale 2.
Rect scaled(Rect r, float scale) {
    return {r.min * scale, r.size * scale};
}

std::optional<Rect> overlap(const Rect& a, const Rect& b) {
    const Vec2 lo{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
    const Vec2 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    // Rectangles that only share an edge do not overlap: 0 to 10 and 10 to 20 give nothing.
    if (!(hi.x > lo.x && hi.y > lo.y)) {
        return std::nullopt;
    }
    return Rect{lo, hi - lo};
}

// The root counts as within itself, and a null object, as from a raycast that hit nothing, is
// within nothing.
bool within(const SceneObject* object, const SceneObject& root) {
    for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// Starts at the parent, so a scroll view on the object itself does not count as enclosing it.
ScrollView* enclosing_scroll_view(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o != nullptr; o = o->parent()) {
        for (ScrollView* s : o->get_components<ScrollView>()) {
            if (s->is_active_and_enabled()) {
                return s;
            }
        }
    }
    return nullptr;
}

// What a press at a screen point hits, the canvases topmost first.
SceneObject* topmost_hit(const std::vector<Canvas*>& topmost_first, Vec2 screen_point) {
    for (const Canvas* canvas : topmost_first) {
        if (SceneObject* hit = canvas->raycast(screen_point)) {
            return hit;
        }
    }
    return nullptr;
}

// Probes one point and accepts a hit on the object or anything below it, such as a button's label.
// Inside a scroll view the point is taken from the visible part, because the control's own centre
// may be clipped: a control from y -30 to 10 in a viewport from 0 to 200 is probed at 5, not at
// -10.
bool reachable(const SceneObject& object, const Rect& rect, float scale,
               const std::vector<Canvas*>& topmost_first) {
    Vec2 probe = rect.center();
    const SceneObject* region = &object;
    if (const ScrollView* scroll = enclosing_scroll_view(object)) {
        if (const std::optional<Rect> view = scroll->clip_rect()) {
            const Rect shown = scaled(*view, scale);
            if (const std::optional<Rect> visible = overlap(rect, shown)) {
                probe = visible->center();
            } else {
                // Wholly scrolled out, the control cannot be hit, so the viewport stands in for
                // it: any hit inside the scroll view will do.
                probe = shown.center();
                region = &scroll->object();
            }
        }
    }
    return within(topmost_hit(topmost_first, probe), *region);
}

Focusable* focusable(const Handle<Component>& handle) {
    return dynamic_cast<Focusable*>(handle.get());
}

}  // namespace

FocusNavigator* FocusNavigator::of(Engine& engine) {
    return engine.system<FocusNavigator>();
}

std::vector<Canvas*> FocusNavigator::topmost_first(Engine& engine) {
    std::vector<Canvas*> canvases = canvases_in_draw_order(engine);
    std::reverse(canvases.begin(), canvases.end());
    return canvases;
}

std::vector<FocusNavigator::Candidate> FocusNavigator::candidates(Engine& engine) const {
    const std::vector<Canvas*> canvases = topmost_first(engine);
    std::vector<Candidate> out;
    for (const Canvas* canvas : canvases) {
        collect(canvas->object(), *canvas, canvases, out);
    }
    return out;
}

std::optional<FocusNavigator::Candidate> FocusNavigator::candidate(
    SceneObject& object, const Canvas& canvas, const std::vector<Canvas*>& topmost_first) {
    const auto* rt = object.get_component<RectTransform>();
    if (rt == nullptr) {
        return std::nullopt;
    }
    // The first component that takes the focus decides. When it cannot be reached the search ends,
    // since reach depends on the object's rectangle and not on the component.
    for (Component* c : object.get_components<Component>()) {
        const auto* control = dynamic_cast<const Focusable*>(c);
        if (control != nullptr && control->takes_focus()) {
            const float scale = canvas.scale_factor();
            const Rect rect = scaled(rt->canvas_bounds(), scale);
            if (!reachable(object, rect, scale, topmost_first)) {
                return std::nullopt;
            }
            return Candidate{Handle<SceneObject>(&object), Handle<Component>(c), rect};
        }
    }
    return std::nullopt;
}

void FocusNavigator::collect(SceneObject& object, const Canvas& canvas,
                             const std::vector<Canvas*>& topmost_first,
                             std::vector<Candidate>& out) const {
    // An inactive object hides its whole subtree. Parents are added before their children, which
    // gives the tree order that settle and Back depend on.
    if (!object.active_self()) {
        return;
    }
    if (std::optional<Candidate> found = candidate(object, canvas, topmost_first)) {
        out.push_back(*found);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect(object.child(i), canvas, topmost_first, out);
    }
}

// Puts the focused object through the same test as the full list, so both agree on what may hold
// the focus, without walking every canvas.
bool FocusNavigator::focus_can_stay(Engine& engine) const {
    SceneObject* object = focused_.get();
    const Canvas* canvas = object != nullptr ? drawing_canvas(*object) : nullptr;
    return canvas != nullptr && object->active_in_hierarchy() &&
           candidate(*object, *canvas, topmost_first(engine)).has_value();
}

void FocusNavigator::take(const Candidate& candidate) {
    focused_ = candidate.object;
    SceneObject* object = candidate.object.get();
    if (object == nullptr) {
        return;
    }
    if (ScrollView* scroll = enclosing_scroll_view(*object)) {
        if (const auto* rt = object->get_component<RectTransform>()) {
            scroll->show(*rt);
        }
    }
}

// Tries three places in turn: where the focus is, the newest remembered control that is in the
// list again, then the list's first entry. With an empty list nothing is focused.
void FocusNavigator::settle(const std::vector<Candidate>& found) {
    const auto find = [&found](const SceneObject* object) {
        return std::find_if(found.begin(), found.end(),
                            [object](const Candidate& c) { return c.object.get() == object; });
    };
    SceneObject* now = focused_.get();
    if (now != nullptr && find(now) != found.end()) {
        return;
    }
    // Only a control still active is remembered; one that was destroyed or hidden has nothing to
    // come back to. The ninth entry pushes out the oldest.
    if (now != nullptr && now->active_in_hierarchy()) {
        covered_.push_back(focused_);
        if (covered_.size() > kRemembered) {
            covered_.erase(covered_.begin());
        }
    }
    focused_ = {};
    // Runs before the search because a dead handle yields null, which would match a candidate
    // whose object has gone as well.
    std::erase_if(covered_, [](const Handle<SceneObject>& h) {
        return h.get() == nullptr || !h->active_in_hierarchy();
    });
    for (auto it = covered_.end(); it != covered_.begin();) {
        --it;
        if (const auto back = find(it->get()); back != found.end()) {
            // Drops the entry and all newer ones, which were just found unable to take the focus:
            // with A, B, C remembered and B back, only A stays.
            covered_.erase(it, covered_.end());
            take(*back);
            return;
        }
    }
    if (!found.empty()) {
        take(found.front());
    }
}

// Returns whether the move was used, either by the control itself or by a change of focus;
// handle_input consumes the action only then.
bool FocusNavigator::move(FocusMove move, const std::vector<Candidate>& found) {
    const auto from = std::find_if(found.begin(), found.end(), [this](const Candidate& c) {
        return c.object.get() == focused_.get();
    });
    if (from == found.end()) {
        return false;
    }
    if (Focusable* control = focusable(from->control);
        control != nullptr && control->take_move(move)) {
        return true;
    }
    const Vec2 ahead = direction(move);
    const bool across_x = ahead.y != 0.0f;
    // The extent across the move: x for up and down, y for left and right.
    const auto span = [across_x](const Rect& r) {
        return across_x ? std::pair{r.min.x, r.max().x} : std::pair{r.min.y, r.max().y};
    };
    const auto [from_low, from_high] = span(from->rect);
    const Candidate* best = nullptr;
    bool best_in_line = false;
    float best_score = 0.0f;
    for (const Candidate& c : found) {
        const Vec2 to = c.rect.center() - from->rect.center();
        const float along = to.x * ahead.x + to.y * ahead.y;
        if (&c == &*from || along < kAhead) {
            continue;
        }
        const auto [low, high] = span(c.rect);
        // Touching edges do not count as in line, as the overlap must be greater than zero.
        const bool in_line = std::min(high, from_high) > std::max(low, from_low);
        // With a unit direction the cross product is the distance sideways. Moving up to a centre
        // 30 right and 40 above scores 40 + 2 * 30 = 100, so one straight above at 90 is nearer.
        const float score = along + kSideways * std::abs(to.x * ahead.y - to.y * ahead.x);
        // Being in line outranks any score; scores are compared only between equals, and a tie
        // keeps the earlier candidate.
        if (best == nullptr || (in_line && !best_in_line) ||
            (in_line == best_in_line && score < best_score)) {
            best = &c;
            best_in_line = in_line;
            best_score = score;
        }
    }
    if (best == nullptr) {
        return false;
    }
    take(*best);
    return true;
}

// A refused object leaves the focus where it was.
bool FocusNavigator::focus(Engine& engine, SceneObject& object) {
    for (const Candidate& c : candidates(engine)) {
        if (c.object.get() == &object) {
            take(c);
            return true;
        }
    }
    return false;
}

std::optional<FocusFrame> FocusNavigator::focus_frame() const {
    const SceneObject* object = focused_.get();
    if (object == nullptr || !object->active_in_hierarchy()) {
        return std::nullopt;
    }
    const Canvas* canvas = drawing_canvas(*object);
    const std::optional<Rect> rect = screen_rect(*object);
    if (canvas == nullptr || !rect) {
        return std::nullopt;
    }
    return FocusFrame{canvas, *rect};
}

void FocusNavigator::handle_input(Engine& engine) {
    Input& input = engine.input();
    // Spares the tree walk and its raycasts in frames where no action went down.
    if (std::none_of(std::begin(kUsed), std::end(kUsed),
                     [&input](Action a) { return input.captured_action_down(a); })) {
        return;
    }
    std::vector<Candidate> found = candidates(engine);
    settle(found);
    for (std::size_t i = 0; i < std::size(kMoves); ++i) {
        if (input.captured_action_down(kMoves[i]) && move(kMoveOf[i], found)) {
            input.consume(kMoves[i]);
        }
    }
    if (input.captured_action_down(Action::kConfirm)) {
        if (SceneObject* object = focused_.get()) {
            // Consumed before the click, so that code run by the click already finds the action
            // used.
            input.consume(Action::kConfirm);
            click(*object);
            // The click may have opened, closed or disabled controls, so Back below needs a fresh
            // list and the focus a place on it.
            found = candidates(engine);
            settle(found);
        }
    }
    if (input.captured_action_down(Action::kBack)) {
        for (const Candidate& c : found) {
            const Focusable* control = focusable(c.control);
            // Both handles are checked again, since a control's own move may have run code after
            // the list was gathered. One control at most is pressed, and with no taker Back stays
            // unconsumed for the game.
            if (SceneObject* object = c.object.get();
                object != nullptr && control != nullptr && control->answers_back()) {
                input.consume(Action::kBack);
                click(*object);
                break;
            }
        }
    }
}

void FocusNavigator::render(Engine& engine) {
    // While nothing can hold the focus this gathers the list every frame, so a control that
    // appears gets the focus without a key press.
    if (!focus_can_stay(engine)) {
        settle(candidates(engine));
    }
}

FocusNavigator& install_focus_navigator(Engine& engine) {
    if (FocusNavigator* existing = FocusNavigator::of(engine)) {
        return *existing;
    }
    return engine.add_system(std::make_unique<FocusNavigator>());
}

// Uses the same canvas and scale as the candidates' rectangles, so the frame drawn matches the
// area that moves are measured by.
std::optional<Rect> screen_rect(const SceneObject& object) {
    const auto* rt = object.get_component<RectTransform>();
    const Canvas* canvas = drawing_canvas(object);
    if (rt == nullptr || canvas == nullptr) {
        return std::nullopt;
    }
    return scaled(rt->canvas_bounds(), canvas->scale_factor());
}

}  // namespace platform
