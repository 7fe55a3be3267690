/*
 * Spins a tyre mesh about its own x axis in each frame, scaled by the frame's time step. The rate
 * comes from a physics wheel or from a fixed field, depending on OnWayPoint.
 */
#include "game/world/TireRotation.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"

namespace {

const auto registration = platform::register_component<TireRotation>("TireRotation")
                              .field("Wheel", &TireRotation::Wheel)
                              .field("OnWayPoint", &TireRotation::OnWayPoint)
                              .field("SpeedOfTireRot", &TireRotation::SpeedOfTireRot)
                              .operation("StopWayPoint", &TireRotation::StopWayPoint);

}  // namespace

void TireRotation::on_frame() {
    // While OnWayPoint is set, Wheel is not read at all.
    const float rpm = OnWayPoint ? SpeedOfTireRot : Wheel->rpm();
    transform().rotate({turn_degrees(rpm, engine().time().delta()), 0.0f, 0.0f},
                       platform::Space::kSelf);
}
