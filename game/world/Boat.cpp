/*
 * Moves the boat along a sine wave in height and roll, both computed afresh from game time and not
 * added up, so errors do not build up. The first frame stores the height that the wave is centred
 * on.
 */
#include "game/world/Boat.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace {

const auto registration = platform::register_component<Boat>("Boat")
                              .field("waveSpeed", &Boat::waveSpeed)
                              .field("moveDis", &Boat::moveDis);

}  // namespace

void Boat::on_first_frame() {
    orgY = transform().position().y;
}

void Boat::on_physics_step() {
    const double phase = engine().time().time() * static_cast<double>(waveSpeed);
    platform::Vec3 position = transform().position();
    // With the default moveDis of 0.2 the height stays within orgY - 0.2 and orgY + 0.2; x and z
    // are left alone.
    position.y = orgY + moveDis * static_cast<float>(std::sin(phase));
    transform().set_position(position);
    const platform::Vec3 angles = transform().local_euler_angles();
    transform().set_local_euler_angles(
        {angles.x, angles.y, kRollDegrees * static_cast<float>(std::sin(phase + kRollLead))});
}
