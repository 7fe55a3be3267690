#pragma once

// Paints material slot 1 of the part's renderer with the selected truck's colour.

#include "game/world/TruckPaint.h"

class front_BodyColorChange : public TruckPaint {
public:
    front_BodyColorChange() : TruckPaint(1, "front_BodyColorChange") {}
};
