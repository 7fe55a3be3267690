/*
 * Registers the zone with its SnowFallinghandler field; the SnowFalling include completes the type
 * that the header only declares.
 */
#include "game/world/Snowfalltriger.h"

#include "game/world/SnowFalling.h"
#include "platform/core/component_registry.h"

namespace {

const auto registration = platform::register_component<Snowfalltriger>("Snowfalltriger")
                              .field("SnowFallinghandler", &Snowfalltriger::SnowFallinghandler);

}  // namespace
