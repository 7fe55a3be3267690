/*
 * Moves the object along its local forward axis by the frame's time step: a 0.02 s frame moves it
 * 0.02 units.
 */
#include "game/world/DropMoveTo.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace {

const auto registration = platform::register_component<DropMoveTo>("DropMoveTo");

}  // namespace

void DropMoveTo::on_frame() {
    transform().translate(platform::Vec3::forward() * engine().time().delta(),
                          platform::Space::kSelf);
}
