#pragma once

// Paints material slot 6 of the part's renderer with the selected truck's colour.

#include "game/world/TruckPaint.h"

class BackColor : public TruckPaint {
public:
    BackColor() : TruckPaint(6, "BackColor") {}
};
