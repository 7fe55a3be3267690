/*
 * Registers TrafficMovementHandler by name during static initialisation; its behaviour comes from
 * TrafficYield.
 */
#include "game/world/TrafficMovementHandler.h"

#include "platform/core/component_registry.h"

namespace {

const auto registration =
    platform::register_component<TrafficMovementHandler>("TrafficMovementHandler");

}  // namespace
