/*
 * Writes an absolute rotation from x each frame, so the x set in the scene is the first angle
 * shown.
 */
#include "game/world/rotatingyaxis.h"

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"

namespace {

const auto registration =
    platform::register_component<rotatingyaxis>("rotatingyaxis").field("x", &rotatingyaxis::x);

}  // namespace

void rotatingyaxis::on_frame() {
    transform().set_euler_angles({270.0f, x, 0.0f});
    x += 1.0f;
}
