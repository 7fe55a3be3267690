/*
 * Trigger events from objects tagged "Player" drive two mirrored steps over the same components:
 * the waypoint mover here and the Animation on each part. No stopped flag is kept, so every stay
 * event repeats the whole stop.
 */
#include "game/world/TrafficYield.h"

#include "platform/animation/animation.h"
#include "platform/core/scene_object.h"
#include "platform/packages/waypoint/waypoint_mover.h"

void TrafficYield::on_trigger_enter(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        stop_for_player();
    }
}

void TrafficYield::on_trigger_stay(platform::SceneObject& other) {
    on_trigger_enter(other);
}

void TrafficYield::on_trigger_exit(platform::SceneObject& other) {
    if (other.compare_tag("Player")) {
        go_on();
    }
}

void TrafficYield::stop_for_player() {
    object().require_component<platform::WaypointMover>().pause();
    platform::SceneObject& body = object().child(0);
    // The count comes from the subclass constructor: 4 means children 0 to 3, and each needs an
    // Animation.
    for (std::size_t i = 0; i < animated_parts_; ++i) {
        body.child(i).require_component<platform::Animation>().stop();
    }
}

void TrafficYield::go_on() {
    object().require_component<platform::WaypointMover>().resume();
    platform::SceneObject& body = object().child(0);
    for (std::size_t i = 0; i < animated_parts_; ++i) {
        body.child(i).require_component<platform::Animation>().play();
    }
}
