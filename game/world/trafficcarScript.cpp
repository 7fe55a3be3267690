#include "game/world/trafficcarScript.h"

#include "game/world/TrafficYield.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"

namespace {

const auto registration = platform::register_component<trafficcarScript>("trafficcarScript");

}  // namespace

void trafficcarScript::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        traffic::stop_for_player(object(), kAnimatedParts);
    }
}

void trafficcarScript::on_trigger_stay(platform::SceneObject& other) {
    on_trigger_enter(other);
}

void trafficcarScript::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        traffic::go_on(object(), kAnimatedParts);
    }
}
