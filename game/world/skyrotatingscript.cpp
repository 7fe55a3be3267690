/*
 * Adds a turn scaled by the frame's time: a delta of 0.02 seconds gives 0.01 degrees, whatever the
 * frame rate.
 */
#include "game/world/skyrotatingscript.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace {

const auto registration = platform::register_component<skyrotatingscript>("skyrotatingscript");

}  // namespace

void skyrotatingscript::on_frame() {
    transform().rotate({0.0f, 0.0f, kDegreesPerSecond * engine().time().delta()},
                       platform::Space::kSelf);
}
