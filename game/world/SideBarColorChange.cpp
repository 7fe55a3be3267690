/*
 * Registers SideBarColorChange and exposes its colors field. The list is inherited from
 * TruckPaint, and its type is spelled out in the registration.
 */
#include "game/world/SideBarColorChange.h"

#include <memory>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/render/material.h"

namespace {

const auto registration = platform::register_component<SideBarColorChange>("SideBarColorChange")
                              .field<std::vector<std::shared_ptr<platform::Material>>>(
                                  "colors", &SideBarColorChange::colors);

}  // namespace
