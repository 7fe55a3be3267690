/*
 * Turns what a simulated player means to do into presses on controls, touches, stick deflections
 * and key events. click() and hold_button() look a control up by the operation its event calls and
 * drive it through PointerControl; click() can instead walk the keyboard focus there through
 * press_by_keys(). click() and tap_on_screen() share last_click_, so a tap by one delays the
 * other. Held keys, held buttons and deflected sticks are kept in separate lists, which
 * release_all() walks to let go of them.
 */
#include "game/autopilot/PlayerInputs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/adview/ad_presenter.h"
#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/device_pointer.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/pointer_events.h"

namespace {

using platform::SceneObject;

// A player needs a moment between two taps; the same button is never hammered every frame.
constexpr double kClickInterval = 0.4;
// The pointer of the bot's taps on the screen: a finger, not the mouse.
constexpr int kFinger = 1;

bool binds(const platform::Event& event, std::string_view operation) {
    return std::any_of(event.bindings().begin(), event.bindings().end(), [&](const auto& binding) {
        // A binding without a target or an operation is skipped, which also keeps the name from
        // being read through null.
        return binding.target && binding.operation != nullptr &&
               binding.operation->name == operation;
    });
}

// The enabled control on an active object under `root` whose tap or press calls `operation`.
platform::Component* bound_control(SceneObject& root, std::string_view operation) {
    // An inactive object cuts off its whole subtree. The search is depth first, an object's own
    // components before its children, and the first match wins, even one that does not accept a
    // pointer just then.
    if (!root.active_in_hierarchy()) {
        return nullptr;
    }
    for (platform::Component* component : root.get_components<platform::Component>()) {
        if (!component->enabled()) {
            continue;
        }
        if (auto* button = dynamic_cast<platform::Button*>(component);
            button != nullptr && binds(button->on_click(), operation)) {
            return component;
        }
        if (auto* pointer = dynamic_cast<platform::PointerEvents*>(component);
            pointer != nullptr && binds(pointer->on_pointer_down(), operation)) {
            return component;
        }
    }
    for (std::size_t i = 0; i < root.child_count(); ++i) {
        if (platform::Component* found = bound_control(root.child(i), operation)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

PlayerInputs::PlayerInputs(platform::Engine& engine, bool buttons_by_keys)
    : engine_(engine), by_keys_(buttons_by_keys) {}

bool PlayerInputs::ad_covers() const {
    const platform::AdPresenter* ads = platform::AdPresenter::of(engine_);
    return ads != nullptr && ads->covering();
}

bool PlayerInputs::tap_due() {
    // last_click_ starts at -1.0, so a first tap at time 0 is already due (1.0 >= 0.4).
    return engine_.time().real_time() - last_click_ >= kClickInterval;
}

bool PlayerInputs::click(SceneObject& root, std::string_view operation) {
    // A tap there would land on the ad.
    if (!tap_due() || ad_covers()) {
        return false;
    }
    platform::Component* component = bound_control(root, operation);
    // dynamic_cast of a null pointer gives null, so a failed search is refused here as well.
    // Refusals up to this point leave last_click_ alone, so the next call may try again at once.
    auto* pointer = dynamic_cast<platform::PointerControl*>(component);
    if (pointer == nullptr || !pointer->accepts_pointer()) {
        return false;
    }
    // An arrow press by keys spends the interval too: three arrows and then Enter take at least
    // 1.2 seconds.
    last_click_ = engine_.time().real_time();
    if (by_keys_) {
        return press_by_keys(component->object());
    }
    // pointer_down() can run handlers that destroy the component, so the release goes through a
    // handle that is looked up again, not through the raw pointer.
    const platform::Handle<platform::Component> handle(component);
    pointer->pointer_down();
    if (auto* still = dynamic_cast<platform::PointerControl*>(handle.get())) {
        still->pointer_up(true);
    }
    return true;
}

bool PlayerInputs::tap_on_screen(const SceneObject& target) {
    const std::optional<platform::Vec2> at = platform::screen_centre(target);
    if (!at || !tap_due()) {
        return false;
    }
    last_click_ = engine_.time().real_time();
    platform::device_pointer(engine_, platform::PointerPhase::kDown, kFinger, *at);
    platform::device_pointer(engine_, platform::PointerPhase::kUp, kFinger, *at);
    return true;
}

bool PlayerInputs::press_by_keys(SceneObject& button) {
    const platform::FocusNavigator* focus = platform::FocusNavigator::of(engine_);
    SceneObject* at = focus != nullptr ? focus->focused() : nullptr;
    if (at == &button) {
        engine_.input().tap_key(platform::Key::kEnter);
        return true;
    }
    const std::optional<platform::Rect> from =
        at != nullptr ? platform::screen_rect(*at) : std::nullopt;
    const std::optional<platform::Rect> to = platform::screen_rect(button);
    // Without a focused control, or a screen rectangle for both ends, there is no direction to
    // take and no arrow is sent.
    if (!from || !to) {
        return false;
    }
    const platform::Vec2 way = to->center() - from->center();
    // With way at (120, 40) the first arrow is Right. If the focus is still on the same control at
    // the next call, the axis flips and Up is sent; if that does not move it either, Right comes
    // again, so the axes alternate until the focus moves.
    bool across = std::abs(way.x) >= std::abs(way.y);
    if (arrow_from_.get() == at && arrow_across_ == across) {
        across = !across;
    }
    using platform::Key;
    engine_.input().tap_key(across ? (way.x > 0.0f ? Key::kRight : Key::kLeft)
                                   : (way.y > 0.0f ? Key::kUp : Key::kDown));
    arrow_from_ = platform::Handle<SceneObject>(at);
    arrow_across_ = across;
    return false;
}

void PlayerInputs::hold_button(SceneObject& root, std::string_view operation, bool held) {
    platform::Component* component = bound_control(root, operation);
    if (component == nullptr) {
        return;
    }
    const platform::Handle<platform::Component> handle(component);
    // Press and release are sent on a change only, so calling this every frame with the same
    // `held` presses once.
    const auto found = std::find(held_buttons_.begin(), held_buttons_.end(), handle);
    auto* pointer = dynamic_cast<platform::PointerControl*>(component);
    if (held && found == held_buttons_.end()) {
        held_buttons_.push_back(handle);
        pointer->pointer_down();
    } else if (!held && found != held_buttons_.end()) {
        held_buttons_.erase(found);
        pointer->pointer_up(true);
    }
}

void PlayerInputs::deflect(SceneObject& root, float horizontal, float vertical) {
    auto* stick = root.get_component_in_children<platform::Joystick>(false);
    if (stick == nullptr) {
        return;
    }
    const platform::Handle<platform::Component> handle(stick);
    // A stick is listed once however often it is deflected, so that release_all() can centre it.
    if (std::find(deflected_.begin(), deflected_.end(), handle) == deflected_.end()) {
        deflected_.push_back(handle);
    }
    stick->deflect(std::clamp(horizontal, -1.0f, 1.0f), std::clamp(vertical, -1.0f, 1.0f));
}

void PlayerInputs::hold_key(platform::Key key, bool held) {
    const auto found = std::find(held_keys_.begin(), held_keys_.end(), key);
    if (held && found == held_keys_.end()) {
        held_keys_.push_back(key);
        engine_.input().queue_key(key, true);
    } else if (!held && found != held_keys_.end()) {
        held_keys_.erase(found);
        engine_.input().queue_key(key, false);
    }
}

void PlayerInputs::release_all() {
    for (const platform::Key key : held_keys_) {
        engine_.input().queue_key(key, false);
    }
    held_keys_.clear();
    for (const auto& handle : held_buttons_) {
        if (auto* pointer = dynamic_cast<platform::PointerControl*>(handle.get())) {
            pointer->pointer_up(true);
        }
    }
    held_buttons_.clear();
    for (const auto& handle : deflected_) {
        if (auto* stick = dynamic_cast<platform::StickControl*>(handle.get())) {
            stick->deflect(0.0f, 0.0f);
        }
    }
    deflected_.clear();
}
