#pragma once

// Paints material slot 4 of the part's renderer with the selected truck's colour.

#include "game/world/TruckPaint.h"

class SideBarColorChange : public TruckPaint {
public:
    SideBarColorChange() : TruckPaint(4, "SideBarColorChange") {}
};
