#pragma once

// A line of text in its rect transform, in its colour and size.

#include <string>

#include "platform/core/controls.h"
#include "platform/ui/graphic.h"

namespace platform {

class Text : public Graphic, public TextDisplay {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // Canvas units.
    int font_size() const { return font_size_; }
    void set_font_size(int size) { font_size_ = size; }

    std::string displayed_text() const override { return text_; }

private:
    static const bool registered_;

    std::string text_;
    int font_size_ = 14;
};

}  // namespace platform
