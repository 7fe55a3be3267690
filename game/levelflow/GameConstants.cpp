/*
 * Registers two GameConstants members with the platform by name, passing their addresses when
 * these references are initialized.
 */
#include "game/levelflow/GameConstants.h"

#include "platform/core/component_registry.h"

namespace {

const auto& watch_video_registration = platform::register_constant(
    "GameConstants.isWatchVideoPlayLevel", &GameConstants::isWatchVideoPlayLevel);
const auto& vehicle_registration =
    platform::register_constant("GameConstants.vehicleNo", &GameConstants::vehicleNo);

}  // namespace
