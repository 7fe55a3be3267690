/*
 * Measures headings, distances and bends on the ground plane, ignoring height, and tells whether
 * an object is showing. Angles are differences between atan2(x, z) bearings, 0 along +z and
 * growing towards +x.
 */
#include "game/autopilot/AutopilotScene.h"

#include <cmath>
#include <numbers>

namespace autopilot {

using platform::SceneObject;
using platform::Vec3;

namespace {

// An angle in radians as degrees from -180 to 180.
float half_turn_degrees(float radians) {
    float degrees = radians * 180.0f / std::numbers::pi_v<float>;
    // Two bearings can differ by nearly a full turn: from 170 to -170 is -340, which becomes 20,
    // the short way round.
    while (degrees > 180.0f) {
        degrees -= 360.0f;
    }
    while (degrees < -180.0f) {
        degrees += 360.0f;
    }
    return degrees;
}

}  // namespace

bool shown(const platform::Handle<SceneObject>& object) {
    return object && object->active_in_hierarchy();
}

float heading_error(const SceneObject& object, Vec3 goal) {
    const Vec3 position = object.transform().position();
    const Vec3 forward = object.transform().forward();
    const float to_goal = std::atan2(goal.x - position.x, goal.z - position.z);
    const float facing = std::atan2(forward.x, forward.z);
    return half_turn_degrees(to_goal - facing);
}

float ground_distance(const SceneObject& object, Vec3 goal) {
    const Vec3 position = object.transform().position();
    return std::hypot(goal.x - position.x, goal.z - position.z);
}

// Arriving along +z and leaving along +x gives 90, the opposite side -90, straight on 0.
float bend(Vec3 from, Vec3 corner, Vec3 to) {
    const float in = std::atan2(corner.x - from.x, corner.z - from.z);
    const float out = std::atan2(to.x - corner.x, to.z - corner.z);
    return half_turn_degrees(out - in);
}

}  // namespace autopilot
