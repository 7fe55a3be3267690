/*
 * Keeps the listeners of each engine in one process-wide map keyed by the engine's address.
 * subscribe creates an engine's entry on demand and unsubscribe erases it with the last
 * subscriber, so raise takes a missing entry to mean that nobody listens. A listener may change
 * the map while raise runs, which is why raise walks a list of ids and looks up the entry and the
 * subscriber again before each call.
 */
#include "platform/packages/helicopter/checkpoint_events.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

namespace {

struct Subscriber {
    CheckpointEvents::Subscription id;
    CheckpointEvents::Listener listener;
};

struct Channel {
    // Starts at 1, which leaves 0 free to mean no subscription. Counting starts over when an
    // erased entry is created again, so an id must be dropped once it is unsubscribed: a later
    // subscriber can get the same number.
    std::uint64_t next_id = 1;
    std::vector<Subscriber> subscribers;
};

// Per engine; an engine's entry goes when its last subscriber does, which every component
// does when it is disabled.
std::map<const Engine*, Channel>& channels() {
    static std::map<const Engine*, Channel> all;
    return all;
}

}  // namespace

CheckpointEvents::Subscription CheckpointEvents::subscribe(Engine& engine, Listener listener) {
    Channel& channel = channels()[&engine];
    const Subscription id = channel.next_id++;
    channel.subscribers.push_back({id, std::move(listener)});
    return id;
}

void CheckpointEvents::unsubscribe(Engine& engine, Subscription subscription) {
    auto& all = channels();
    auto it = all.find(&engine);
    if (it == all.end()) {
        return;
    }
    auto& list = it->second.subscribers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Subscriber& s) { return s.id == subscription; }),
               list.end());
    if (list.empty()) {
        all.erase(it);
    }
}

void CheckpointEvents::raise(Engine& engine, SceneObject& checkpoint) {
    auto& all = channels();
    auto it = all.find(&engine);
    if (it == all.end()) {
        return;
    }
    std::vector<Subscription> ids;
    for (const Subscriber& s : it->second.subscribers) {
        ids.push_back(s.id);
    }
    for (Subscription id : ids) {
        auto channel = all.find(&engine);
        if (channel == all.end()) {
            return;
        }
        auto& list = channel->second.subscribers;
        auto found =
            std::find_if(list.begin(), list.end(), [&](const Subscriber& s) { return s.id == id; });
        if (found == list.end()) {
            continue;
        }
        // A copy, because a listener that unsubscribes itself destroys the stored function while
        // it is still running.
        Listener listener = found->listener;
        try {
            listener(checkpoint);
        } catch (const std::exception& e) {
            engine.log().write(std::string("exception in a checkpoint listener: ") + e.what());
        }
    }
}

}  // namespace platform
