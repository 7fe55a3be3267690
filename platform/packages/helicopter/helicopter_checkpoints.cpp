/*
 * Moves current_ forward through the checkpoint list and hands the entry it points at to the
 * look-at controller. Reports arrive through the subscription held between on_enable and
 * on_disable, or by a direct call. Each change of current_ is followed by aim() and only then by
 * finished, so listeners of finished find the target already cleared.
 */
#include "platform/packages/helicopter/helicopter_checkpoints.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/packages/helicopter/helicopter_look_at.h"

namespace platform {

namespace {

const auto registration =
    register_component<HelicopterCheckpoints>("HelicopterCheckpoints")
        .field("look_at", &HelicopterCheckpoints::look_at)
        .field("checkpoints", &HelicopterCheckpoints::checkpoints)
        .field("finished", &HelicopterCheckpoints::finished)
        .operation("checkpoint_reached", &HelicopterCheckpoints::checkpoint_reached)
        .operation("next_checkpoint", &HelicopterCheckpoints::next_checkpoint)
        .operation("restart", &HelicopterCheckpoints::restart);

// Starts at inner itself, so an object is within itself. A null outer matches nothing, so an empty
// handle in the list is passed over.
bool is_within(const SceneObject* inner, const SceneObject* outer) {
    for (const SceneObject* o = inner; o != nullptr; o = o->parent()) {
        if (o == outer) {
            return true;
        }
    }
    return false;
}

}  // namespace

void HelicopterCheckpoints::on_enable() {
    // The listener holds a handle instead of this and does nothing once the handle no longer
    // resolves.
    Handle<HelicopterCheckpoints> self(this);
    subscription_ = CheckpointEvents::subscribe(engine(), [self](SceneObject& checkpoint) {
        if (HelicopterCheckpoints* me = self.get()) {
            me->checkpoint_reached(&checkpoint);
        }
    });
    aim();
}

void HelicopterCheckpoints::on_disable() {
    CheckpointEvents::unsubscribe(engine(), subscription_);
    subscription_ = 0;
}

void HelicopterCheckpoints::checkpoint_reached(SceneObject* checkpoint) {
    if (checkpoint == nullptr) {
        return;
    }
    // Entries before current_ are not searched, so a checkpoint already passed has no effect.
    // Later ones may be reached early: with current_ 1, reaching index 3 sets it to 4 and skips 1
    // and 2.
    for (std::size_t i = current_; i < checkpoints.size(); ++i) {
        if (is_within(checkpoint, checkpoints[i].get())) {
            current_ = i + 1;
            aim();
            if (current_ == checkpoints.size()) {
                finished.invoke();
            }
            return;
        }
    }
}

void HelicopterCheckpoints::next_checkpoint() {
    if (current_ < checkpoints.size()) {
        ++current_;
        aim();
        if (current_ == checkpoints.size()) {
            finished.invoke();
        }
    }
}

void HelicopterCheckpoints::restart() {
    current_ = 0;
    aim();
}

void HelicopterCheckpoints::aim() {
    HelicopterLookAt* arrow = look_at.get();
    if (arrow == nullptr) {
        return;
    }
    arrow->target = current_ < checkpoints.size() ? checkpoints[current_] : nullptr;
}

}  // namespace platform
