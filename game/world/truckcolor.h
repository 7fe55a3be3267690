#pragma once

// Paints material slot 0 of the part's renderer with the selected truck's colour.

#include "game/world/TruckPaint.h"

class truckcolor : public TruckPaint {
public:
    truckcolor() : TruckPaint(0, "truckcolor") {}
};
