#pragma once

// A drop-down: a list of options and the index of the selected one. set_value invokes
// on_value_changed with the new index (an int) when it changed; set_value_without_notify
// changes it silently. The index is kept within the options (0 when there are none). The
// caption text, when set, shows the selected option. Opening the list and picking from it is
// the desktop layer's, which opens it only while the drop-down is interactable; a pick calls
// set_value.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"

namespace platform {

class Text;

class Dropdown : public Component {
public:
    const std::vector<std::string>& options() const { return options_; }
    // Keeps the index where it is when it is still in range, without telling the listeners.
    void set_options(std::vector<std::string> options);
    int value() const;
    void set_value(int index);
    void set_value_without_notify(int index);
    // The selected option, or "" when there are none.
    std::string selected_text() const;
    Event& on_value_changed() { return on_value_changed_; }
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable) { interactable_ = interactable; }
    void set_caption(Text* caption);

    void on_enable() override { show_selection(); }

private:
    int normalize(int index) const;
    void change(int index, bool notify);
    void show_selection();

    static const bool registered_;

    std::vector<std::string> options_;
    // As the scene gives it; value() brings it within the options.
    int value_ = 0;
    bool interactable_ = true;
    Event on_value_changed_;
    Handle<Text> caption_;
};

}  // namespace platform
