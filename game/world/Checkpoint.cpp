/*
 * Announces a reached checkpoint on two routes: first its own bindable event, then the engine's
 * checkpoint events with this object as the source. It keeps no record, so entering again
 * announces again.
 */
#include "game/world/Checkpoint.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/packages/helicopter/checkpoint_events.h"

namespace {

const auto registration = platform::register_component<Checkpoint>("Checkpoint")
                              .field("CheckpointActivated", &Checkpoint::CheckpointActivated);

}  // namespace

void Checkpoint::on_trigger_enter(platform::SceneObject& /*other*/) {
    engine().log().write("Activate");
    if (!CheckpointActivated.empty()) {
        CheckpointActivated.invoke();
    }
    platform::CheckpointEvents::raise(engine(), object());
}
