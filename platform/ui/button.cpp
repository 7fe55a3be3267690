/*
 * Keeps a button's interaction flags and turns them into a tint and a click. The setters and
 * pointer calls change a flag and then call apply_tint(), which derives the state, picks its
 * colour and hands it to the target graphic. A click needs pointer_down() first and then
 * pointer_up() inside, with the button accepting pointers at both moments.
 */
#include "platform/ui/button.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"

namespace platform {

void Button::set_interactable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        // Dropping the press here means its later release is no click, even if the button is made
        // interactable again in between.
        pressed_ = false;
    }
    apply_tint();
}

ColorBlock Button::colors() const {
    return {normal_color_, highlighted_color_, pressed_color_, disabled_color_};
}

void Button::set_colors(const ColorBlock& colors) {
    normal_color_ = colors.normal;
    highlighted_color_ = colors.highlighted;
    pressed_color_ = colors.pressed;
    disabled_color_ = colors.disabled;
    apply_tint();
}

Graphic* Button::target_graphic() const {
    if (Graphic* set = target_graphic_.get()) {
        return set;
    }
    return object().get_component<Graphic>();
}

void Button::set_target_graphic(Graphic* graphic) {
    // The old graphic must be found before the handle changes, or it would keep this button's
    // tint. Passing nullptr goes back to the graphic on the button's own object.
    if (Graphic* old = target_graphic()) {
        old->set_tint({});
    }
    target_graphic_ = graphic;
    apply_tint();
}

void Button::set_highlighted(bool highlighted) {
    highlighted_ = highlighted;
    apply_tint();
}

ButtonState Button::state() const {
    if (!interactable_) {
        return ButtonState::kDisabled;
    }
    if (pressed_) {
        return ButtonState::kPressed;
    }
    return highlighted_ ? ButtonState::kHighlighted : ButtonState::kNormal;
}

Color Button::state_color() const {
    switch (state()) {
        case ButtonState::kNormal:
            return normal_color_;
        case ButtonState::kHighlighted:
            return highlighted_color_;
        case ButtonState::kPressed:
            return pressed_color_;
        case ButtonState::kDisabled:
            return disabled_color_;
    }
    return normal_color_;
}

void Button::apply_tint() {
    if (Graphic* g = target_graphic()) {
        g->set_tint(is_active_and_enabled() ? state_color() : Color{});
    }
}

void Button::on_disable() {
    // The flags are cleared directly, so a button enabled again starts neither pressed nor
    // highlighted.
    pressed_ = false;
    highlighted_ = false;
    if (Graphic* g = target_graphic()) {
        g->set_tint({});
    }
}

void Button::pointer_down() {
    if (accepts_pointer()) {
        pressed_ = true;
        apply_tint();
    }
}

void Button::pointer_up(bool inside) {
    // Decided before pressed_ is cleared. The listeners run last, so they see a button that is
    // already released and retinted.
    const bool click = pressed_ && inside && accepts_pointer();
    pressed_ = false;
    apply_tint();
    if (click) {
        on_click_.invoke();
    }
}

const bool Button::registered_ = [] {
    // pressed_ and highlighted_ are not registered, as they only describe the interaction in
    // progress.
    register_component<Button>("Button")
        .field("interactable", &Button::interactable_)
        .field("navigable", &Button::navigable_)
        .field("back", &Button::back_)
        .field("on_click", &Button::on_click_)
        .field("normal_color", &Button::normal_color_)
        .field("highlighted_color", &Button::highlighted_color_)
        .field("pressed_color", &Button::pressed_color_)
        .field("disabled_color", &Button::disabled_color_)
        .operation("set_interactable", &Button::set_interactable);
    return true;
}();

}  // namespace platform
