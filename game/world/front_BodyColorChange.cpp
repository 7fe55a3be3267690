/*
 * Registers the slot 1 paint component with its list of colors.
 */
#include "game/world/front_BodyColorChange.h"

#include <memory>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/render/material.h"

namespace {

// colors is a member of TruckPaint, and the member pointer has that class's type.
const auto registration =
    platform::register_component<front_BodyColorChange>("front_BodyColorChange")
        .field<std::vector<std::shared_ptr<platform::Material>>>("colors",
                                                                 &front_BodyColorChange::colors);

}  // namespace
