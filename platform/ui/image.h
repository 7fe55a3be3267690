#pragma once

// A picture in its rect transform, tinted by its colour, drawn in part by its fill amount.

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/unit_interval.h"

namespace platform {

class Image : public Graphic {
public:
    // A single-precision fraction, 0..1; 1 draws the whole picture.
    float fill_amount() const { return fill_amount_.value; }
    // Clamped to 0..1, NaN taken as 0, and stored as given otherwise: no rounding, no snapping
    // near the ends. So a fill stepped up by a fixed amount ends on exactly 1 at the first step
    // that would pass it (0.01 from 0: 0.99999934 after the 100th step, 1 after the 101st).
    void set_fill_amount(float amount) { fill_amount_.value = clamp_unit(amount); }

    // The picture's path in the content folder; empty for a plain rectangle of the colour.
    const std::string& sprite() const { return sprite_; }
    void set_sprite(std::string sprite) { sprite_ = std::move(sprite); }

private:
    static const bool registered_;

    UnitInterval fill_amount_{1.0f};
    std::string sprite_;
};

}  // namespace platform
