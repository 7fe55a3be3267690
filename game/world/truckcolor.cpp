/*
 * Registers the slot 0 paint component with the colors list it inherits from TruckPaint.
 */
#include "game/world/truckcolor.h"

#include <memory>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/render/material.h"

namespace {

const auto registration =
    platform::register_component<truckcolor>("truckcolor")
        .field<std::vector<std::shared_ptr<platform::Material>>>("colors", &truckcolor::colors);

}  // namespace
