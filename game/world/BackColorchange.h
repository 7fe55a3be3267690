#pragma once

// Paints material slot 3 of the part's renderer with the selected truck's colour.

#include "game/world/TruckPaint.h"

class BackColorchange : public TruckPaint {
public:
    BackColorchange() : TruckPaint(3, "BackColorchange") {}
};
