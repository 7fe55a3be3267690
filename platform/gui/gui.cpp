/*
 * An immediate-mode GUI: between begin_pass() and end_pass() each control call works out its
 * rectangle, reads the pass's pointer events and records a draw call. Rectangles come from the
 * caller, relative to the innermost group, or from the layout on top of a stack. Scrollbars and
 * toggles are known only by their order of calling, and active_ carries the pressed one from pass
 * to pass, so that order must hold steady during a drag. Misnested layouts and groups are
 * collected as errors for end_pass() to return, whereas calls outside a pass throw.
 */
#include "platform/gui/gui.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gui/gui_system.h"

namespace platform {

namespace {

// Code points of UTF-8 text: continuation bytes do not start a character.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

// Only looks ahead: the gap is added here and again in advance(), which commits it. With items 20
// and 30 high, the second starts at 20 plus one spacing and a third would start at 50 plus two.
Vec2 Gui::Layout::next() const {
    const float gap = any ? kSpacing : 0.0f;
    return vertical ? Vec2{origin.x, origin.y + along + gap}
                    : Vec2{origin.x + along + gap, origin.y};
}

void Gui::Layout::advance(Vec2 size) {
    if (any) {
        along += kSpacing;
    }
    along += vertical ? size.y : size.x;
    across = std::max(across, vertical ? size.x : size.y);
    any = true;
}

Gui::Gui()
    : measure_([](std::string_view text, int font_size) {
          // Headless metrics: every character half the font size wide.
          const auto size = static_cast<float>(font_size);
          // Four characters at size 20 measure 40 wide.
          return Vec2{static_cast<float>(code_points(text)) * size * 0.5f, size * kLineHeight};
      }) {}

Gui& Gui::of(Engine& engine) {
    return GuiSystem::of(engine).gui();
}

Vec2 Gui::measure(std::string_view text, int font_size) const {
    return measure_(text, font_size);
}

void Gui::require_pass(const char* what) const {
    if (!in_pass_) {
        throw std::logic_error(std::string("GUI ") + what +
                               " called outside the GUI pass: call it from on_gui");
    }
}

// Zero or less selects the default; label() stores the result, so the recorded style carries the
// size it was measured with.
int Gui::resolved_font_size(const GuiStyle& style) const {
    return style.font_size > 0 ? style.font_size : kDefaultFontSize;
}

// A group's origin already includes those of the groups around it, so only the innermost is added.
GuiRect Gui::offset(const GuiRect& rect) const {
    const Vec2 o = groups_.empty() ? Vec2{} : groups_.back().origin;
    return {rect.x + o.x, rect.y + o.y, rect.width, rect.height};
}

// The result is already absolute, since a group's layout starts at the group's absolute origin;
// passing it through offset() would add that origin twice.
GuiRect Gui::place(Vec2 size) {
    Layout& layout = layouts_.back();
    const Vec2 at = layout.next();
    layout.advance(size);
    return {at.x, at.y, size.x, size.y};
}

// Takes the pointer back through the current transform, so a rotated control is hit where it is
// drawn.
bool Gui::hit(const GuiRect& rect, Vec2 point) const {
    return rect.contains(transform_.inverse().apply(point));
}

// Copies the clip, transform and tint in force now, so later changes affect only later calls. The
// caller fills in the remaining fields through the reference straight away.
GuiDrawCall& Gui::record(GuiDrawKind kind, const GuiRect& rect, std::string_view text) {
    GuiDrawCall& call = calls_.emplace_back();
    call.kind = kind;
    call.rect = rect;
    if (!groups_.empty()) {
        call.clip = groups_.back().clip;
    }
    call.text = std::string(text);
    call.transform = transform_;
    call.rotation = transform_.rotation();
    call.tint = tint_;
    return call;
}

void Gui::label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    require_pass("label");
    GuiDrawCall& call = record(GuiDrawKind::kLabel, offset(rect), text);
    call.style = style;
    call.style.font_size = resolved_font_size(style);
}

void Gui::label(std::string_view text, const GuiStyle& style) {
    require_pass("label");
    const Vec2 size = measure(text, resolved_font_size(style));
    GuiDrawCall& call = record(GuiDrawKind::kLabel, place(size), text);
    call.style = style;
    call.style.font_size = resolved_font_size(style);
}

float Gui::horizontal_scrollbar(const GuiRect& rect, float value, float size, float left,
                                float right) {
    require_pass("horizontal_scrollbar");
    const GuiRect r = offset(rect);
    // Taken even when the bar cannot move, so the numbers of the controls after it do not shift.
    const int id = control_++;
    const float range = right - left;
    // A thumb as long as the range has nowhere to go, and an empty range would divide by zero
    // below.
    const bool movable = range > 0.0f && size >= 0.0f && size < range && r.width > 0.0f;
    const auto value_at = [&](Vec2 point) {
        const Vec2 p = transform_.inverse().apply(point);
        // Centres the thumb on the pointer. For a bar 200 wide, range 0 to 100 and size 20, the
        // thumb is 40 and the span 160; a pointer 100 in gives t = 0.5 and the value 40. The
        // highest value is right minus size, here 80.
        const float thumb = r.width * size / range;
        const float span = r.width - thumb;
        const float t =
            span > 0.0f ? std::clamp((p.x - r.x - thumb * 0.5f) / span, 0.0f, 1.0f) : 0.0f;
        return left + t * (range - size);
    };
    for (PointerEvent& e : events_) {
        // A press goes to the first control that claims it and moves the thumb at once. From then
        // on the active bar follows every event, even outside its rectangle.
        if (e.kind == Pointer::kDown && !e.taken && hit(r, e.point)) {
            e.taken = true;
            active_ = id;
        } else if (active_ != id) {
            continue;
        }
        if (movable) {
            value = value_at(e.point);
        }
        // Released only after the value was updated, so the release point counts.
        if (e.kind == Pointer::kUp) {
            active_ = -1;
        }
    }
    GuiDrawCall& call = record(GuiDrawKind::kHorizontalScrollbar, r, {});
    call.value = value;
    call.thumb_size = size;
    call.left = left;
    call.right = right;
    return value;
}

float Gui::horizontal_scrollbar(float value, float size, float left, float right, float width) {
    require_pass("horizontal_scrollbar");
    const GuiRect r = place({width, kScrollbarHeight});
    // Takes the group origin off again because the overload adds it: in a group at x 100, a bar
    // placed at 110 is passed as 10.
    const Vec2 o = groups_.empty() ? Vec2{} : groups_.back().origin;
    return horizontal_scrollbar(GuiRect{r.x - o.x, r.y - o.y, r.width, r.height}, value, size, left,
                                right);
}

bool Gui::toggle(const GuiRect& rect, bool on, std::string_view text) {
    require_pass("toggle");
    const GuiRect r = offset(rect);
    const int id = control_++;
    for (PointerEvent& e : events_) {
        if (e.kind == Pointer::kDown && !e.taken && hit(r, e.point)) {
            e.taken = true;
            active_ = id;
        } else if (e.kind == Pointer::kUp && active_ == id) {
            // The state flips on release, and only over the control, so sliding off before letting
            // go cancels the press.
            if (hit(r, e.point)) {
                on = !on;
            }
            active_ = -1;
        }
    }
    GuiDrawCall& call = record(GuiDrawKind::kToggle, r, text);
    call.style.font_size = kDefaultFontSize;
    call.on = on;
    return on;
}

bool Gui::toggle(bool on, std::string_view text) {
    require_pass("toggle");
    const Vec2 text_size = measure(text, kDefaultFontSize);
    const GuiRect r =
        place({kToggleBox + kToggleGap + text_size.x, std::max(kToggleBox, text_size.y)});
    // Made relative to the group, as for the scrollbar, for the overload to offset again.
    const Vec2 o = groups_.empty() ? Vec2{} : groups_.back().origin;
    return toggle(GuiRect{r.x - o.x, r.y - o.y, r.width, r.height}, on, text);
}

void Gui::draw_texture(const GuiRect& rect, std::shared_ptr<const Texture> texture) {
    require_pass("draw_texture");
    record(GuiDrawKind::kTexture, offset(rect), {}).texture = std::move(texture);
}

void Gui::begin_vertical() {
    require_pass("begin_vertical");
    // Starts where the parent's next item would go; the parent itself moves on only when
    // end_layout() hands it the finished size.
    layouts_.push_back(Layout{layouts_.back().next(), true});
}

void Gui::begin_horizontal() {
    require_pass("begin_horizontal");
    layouts_.push_back(Layout{layouts_.back().next(), false});
}

void Gui::end_layout(bool vertical, const char* name) {
    // The layouts that may not be ended here: the root, or everything up to and including the
    // innermost group's own. With layout_depth 2 that is 3.
    const std::size_t base = groups_.empty() ? 1 : groups_.back().layout_depth + 1;
    if (layouts_.size() <= base) {
        errors_.push_back(std::string("GUI: ") + name + " without a layout to end");
        return;
    }
    // A mismatch is reported but the layout is still closed, which keeps the stack in step with
    // the calls.
    if (layouts_.back().vertical != vertical) {
        errors_.push_back(std::string("GUI: ") + name + " ends a " +
                          (vertical ? "horizontal" : "vertical") + " layout");
    }
    const Vec2 size = layouts_.back().size();
    layouts_.pop_back();
    layouts_.back().advance(size);
}

void Gui::end_vertical() {
    require_pass("end_vertical");
    end_layout(true, "end_vertical");
}

void Gui::end_horizontal() {
    require_pass("end_horizontal");
    end_layout(false, "end_horizontal");
}

void Gui::begin_group(const GuiRect& rect) {
    require_pass("begin_group");
    const GuiRect r = offset(rect);
    // The depth is noted before the group's own layout is pushed, so that end_group() can cut back
    // to it.
    groups_.push_back(Group{{r.x, r.y}, r, layouts_.size()});
    layouts_.push_back(Layout{{r.x, r.y}, true});
}

void Gui::end_group() {
    require_pass("end_group");
    if (groups_.empty()) {
        errors_.emplace_back("GUI: end_group without begin_group");
        return;
    }
    const Group group = groups_.back();
    if (layouts_.size() > group.layout_depth + 1) {
        errors_.push_back("GUI: end_group with " +
                          std::to_string(layouts_.size() - group.layout_depth - 1) +
                          " layout(s) inside it not ended");
    }
    // Drops the group's layout and any left open in it. The surrounding layout is not advanced, so
    // a group takes up no room there.
    layouts_.resize(group.layout_depth);
    groups_.pop_back();
}

void Gui::rotate_around_pivot(float degrees, Vec2 pivot) {
    require_pass("rotate_around_pivot");
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    // Clockwise on screen with y down is the usual counter-clockwise matrix.
    const GuiTransform turn{cs,
                            sn,
                            -sn,
                            cs,
                            pivot.x - cs * pivot.x + sn * pivot.y,
                            pivot.y - sn * pivot.x - cs * pivot.y};
    // Combined with the transform in force, so repeated turns add up, unlike set_transform(),
    // which replaces it.
    transform_ = turn * transform_;
}

void Gui::set_transform(const GuiTransform& transform) {
    require_pass("set_transform");
    transform_ = transform;
}

void Gui::set_tint(Color tint) {
    require_pass("set_tint");
    tint_ = tint;
}

void Gui::begin_pass() {
    calls_.clear();
    errors_.clear();
    // Events queued from here on wait for the next pass. A moved-from vector has no promised
    // contents, hence the clear.
    events_ = std::move(queued_);
    queued_.clear();
    // The root layout, which is never popped, so layouts_.back() is valid throughout the pass.
    layouts_.assign(1, Layout{});
    groups_.clear();
    transform_ = {};
    tint_ = Color{};
    // Numbering restarts, but active_ is left alone so that a drag can last over several passes.
    control_ = 0;
    in_pass_ = true;
}

std::vector<std::string> Gui::end_pass() {
    // Each open group also holds a layout, so layouts are counted only when no group is open.
    if (!groups_.empty()) {
        errors_.push_back("GUI: " + std::to_string(groups_.size()) +
                          " group(s) begun in this pass were not ended");
    } else if (layouts_.size() > 1) {
        errors_.push_back("GUI: " + std::to_string(layouts_.size() - 1) +
                          " layout(s) begun in this pass were not ended");
    }
    // Lets go even if the pressed control was not called in this pass and so missed the release.
    if (std::any_of(events_.begin(), events_.end(),
                    [](const PointerEvent& e) { return e.kind == Pointer::kUp; })) {
        active_ = -1;
    }
    events_.clear();
    in_pass_ = false;
    return errors_;
}

}  // namespace platform
