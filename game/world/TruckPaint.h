#pragma once

// The paint of one part of the player's truck: before the first frame, one material slot of
// the part's MeshRenderer gets the material of the truck stored under "TruckSelected" (2: the
// third entry of `colors`, 1: the second, anything else: the first). Applied once; a new
// selection shows at the next load of the scene. The five paint components differ only in
// their slot.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

class TruckPaint : public platform::Component {
public:
    // By truck number; at least three entries.
    std::vector<std::shared_ptr<platform::Material>> colors;
    // The renderer's material list as this component gave it back.
    std::vector<std::shared_ptr<platform::Material>> mats;

    void on_first_frame() override;

    int slot() const { return slot_; }

protected:
    TruckPaint(int slot, std::string_view label) : slot_(slot), label_(label) {}

private:
    int slot_;
    std::string_view label_;
};
