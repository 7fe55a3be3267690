/*
 * Registers trafficcarScript by name during static initialisation; its behaviour is
 * TrafficYield's.
 */
#include "game/world/trafficcarScript.h"

#include "platform/core/component_registry.h"

namespace {

const auto registration = platform::register_component<trafficcarScript>("trafficcarScript");

}  // namespace
