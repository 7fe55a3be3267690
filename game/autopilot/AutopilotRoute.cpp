#include "game/autopilot/AutopilotRoute.h"

#include <algorithm>

#include "platform/core/component_registry.h"

namespace {

const auto route_registration = platform::register_component<AutopilotRoute>("AutopilotRoute")
                                    .field("bay", &AutopilotRoute::bay, -1, 64)
                                    .field("points", &AutopilotRoute::points)
                                    .field("speed", &AutopilotRoute::speed)
                                    .field("altitude", &AutopilotRoute::altitude);

const auto hazard_registration = platform::register_component<AutopilotHazard>("AutopilotHazard")
                                     .field("bay", &AutopilotHazard::bay, -1, 64)
                                     .field("kind", &AutopilotHazard::kind)
                                     .field("points", &AutopilotHazard::points)
                                     .field("speed", &AutopilotHazard::speed);

}  // namespace

bool AutopilotHazard::known_kind(std::string_view kind) {
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}
