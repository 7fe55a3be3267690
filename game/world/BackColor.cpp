/*
 * Registers BackColor and exposes the inherited colors list of shared materials as a field;
 * TruckPaint supplies the rest.
 */
#include "game/world/BackColor.h"

#include <memory>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/render/material.h"

namespace {

const auto registration =
    platform::register_component<BackColor>("BackColor")
        .field<std::vector<std::shared_ptr<platform::Material>>>("colors", &BackColor::colors);

}  // namespace
