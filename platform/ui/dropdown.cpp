/*
 * Keeps a selected index, its caption text and its listeners in step. Both setters go through
 * change(), and whatever alters the selection ends in show_selection().
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/ui/text.h"

namespace platform {

// With three options, -1 becomes 0 and 7 becomes 2. The empty case comes first because clamp needs
// a lower bound no greater than the upper.
int Dropdown::normalize(int index) const {
    if (options_.empty()) {
        return 0;
    }
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

int Dropdown::value() const {
    return normalize(value_);
}

void Dropdown::change(int index, bool notify) {
    // Compares with the clamped value, not the raw field: if the scene gave 7 for three options,
    // setting 2 is no change and no event is sent.
    const int before = value();
    value_ = normalize(index);
    // Before the event, so that listeners already find the new caption.
    show_selection();
    if (notify && value_ != before) {
        on_value_changed_.invoke(value_);
    }
}

void Dropdown::set_value(int index) {
    change(index, true);
}

void Dropdown::set_value_without_notify(int index) {
    change(index, false);
}

void Dropdown::set_options(std::vector<std::string> options) {
    options_ = std::move(options);
    value_ = normalize(value_);
    show_selection();
}

std::string Dropdown::selected_text() const {
    return options_.empty() ? std::string() : options_[static_cast<std::size_t>(value())];
}

void Dropdown::set_caption(Text* caption) {
    caption_ = caption;
    show_selection();
}

void Dropdown::show_selection() {
    if (Text* caption = caption_.get()) {
        caption->set_text(selected_text());
    }
}

const bool Dropdown::registered_ = [] {
    register_component<Dropdown>("Dropdown")
        .field("options", &Dropdown::options_)
        .field("value", &Dropdown::value_)
        .field("interactable", &Dropdown::interactable_)
        .field("on_value_changed", &Dropdown::on_value_changed_)
        .field("caption", &Dropdown::caption_)
        .operation("set_value", &Dropdown::set_value)
        .operation("set_value_without_notify", &Dropdown::set_value_without_notify);
    return true;
}();

}  // namespace platform
