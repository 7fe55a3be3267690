/*
 * Keeps callbacks in insertion order and runs them from a snapshot. Dead owners are found in
 * raise(), not when they are destroyed, so their entries stay in the list until the next raise.
 */
#include "platform/services/owned_listeners.h"

#include <utility>

#include "platform/core/component.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"

namespace platform {

OwnedListeners::Id OwnedListeners::add(std::function<void()> listener, Handle<Component> owner) {
    const Id id = next_id_++;
    // Remembered now because a destroyed owner later yields null just as no owner does, and only
    // the first case must be skipped.
    const bool owned = !(owner == Handle<Component>());
    listeners_.push_back(Listener{id, std::move(listener), owner, owned});
    return id;
}

void OwnedListeners::remove(Id id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void OwnedListeners::raise(const char* what,
                           const std::function<void(const std::exception&)>& unowned_failure) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    // Copied: a listener may add or remove listeners.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        Component* owner = l.owner.get();
        // Checked again because an earlier listener in this same pass may have destroyed the owner
        // after the purge above.
        if (l.owned && owner == nullptr) {
            continue;
        }
        try {
            l.call();
        } catch (const std::exception& e) {
            if (owner == nullptr) {
                unowned_failure(e);
            } else {
                detail::EngineAccess::report_exception(owner->engine(), owner, what, e.what());
            }
        }
    }
}

}  // namespace platform
