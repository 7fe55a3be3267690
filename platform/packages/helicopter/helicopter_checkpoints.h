#pragma once

// Leads the helicopter from checkpoint to checkpoint: its look-at controller aims at the next
// checkpoint of `checkpoints` not yet reached. It hears checkpoint events (checkpoint_events.h)
// while enabled; reaching a checkpoint (or anything inside it) moves the aim to the one after.
// After the last, the look-at keeps no target and `finished` is raised.

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/packages/helicopter/checkpoint_events.h"

namespace platform {

class HelicopterLookAt;
class SceneObject;

class HelicopterCheckpoints : public Component {
public:
    Handle<HelicopterLookAt> look_at;
    std::vector<Handle<SceneObject>> checkpoints;
    Event finished;

    // The index in `checkpoints` of the one aimed at; equal to the count once all are reached.
    std::size_t current() const { return current_; }

    void checkpoint_reached(SceneObject* checkpoint);
    // As if the checkpoint aimed at had been reached.
    void next_checkpoint();
    void restart();

    void on_enable() override;
    void on_disable() override;

private:
    void aim();

    std::size_t current_ = 0;
    CheckpointEvents::Subscription subscription_ = 0;
};

}  // namespace platform
