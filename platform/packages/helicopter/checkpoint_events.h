#pragma once

// Checkpoint events of one engine: any trigger raises one with the checkpoint it stands for;
// every subscriber is told, in the order they subscribed. Main thread only.

#include <cstdint>
#include <functional>

namespace platform {

class Engine;
class SceneObject;

class CheckpointEvents {
public:
    using Listener = std::function<void(SceneObject& checkpoint)>;
    using Subscription = std::uint64_t;

    static Subscription subscribe(Engine& engine, Listener listener);
    static void unsubscribe(Engine& engine, Subscription subscription);
    // A listener that subscribes or unsubscribes others while being told is safe: those
    // unsubscribed are not told, those subscribed are told from the next event on. An exception
    // from a listener is logged and the others are still told.
    static void raise(Engine& engine, SceneObject& checkpoint);
};

}  // namespace platform
