#pragma once

// What `army-transport --dump-vehicle-presets` prints for tools/make-kit-prefabs: one JSON object
// with a member for each preset, in vehicle_preset_names() order, holding the geometry the vehicle
// prefabs are built to (axles, track, wheels, suspension travel, friction, roll influence, centre
// of mass and the chassis's boxes, each a size and a centre). Every number is written as a decimal
// with a point, at the shortest text that reads back as the same float.

#include <ostream>

namespace platform {

void list_vehicle_geometry(std::ostream& out);

}  // namespace platform
