/*
 * Lists the threads inside callbacks under one mutex, so that closing can refuse newcomers and
 * wait for those already in.
 */
#include "platform/services/ads/callback_scope.h"

#include <algorithm>

namespace platform {

bool CallbackScope::State::enter() {
    std::lock_guard lock(mutex);
    if (closed) {
        return false;
    }
    running.push_back(std::this_thread::get_id());
    return true;
}

void CallbackScope::State::leave() {
    std::lock_guard lock(mutex);
    // A thread with nested callbacks is listed once for each; leaving removes a single entry.
    const auto it = std::find(running.begin(), running.end(), std::this_thread::get_id());
    if (it != running.end()) {
        running.erase(it);
    }
    idle.notify_all();
}

void CallbackScope::close() {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    state.closed = true;
    const std::thread::id self = std::this_thread::get_id();
    // Entries of the calling thread do not count: a callback closing its own scope would otherwise
    // wait for itself forever.
    state.idle.wait(lock, [&] {
        return std::all_of(state.running.begin(), state.running.end(),
                           [self](std::thread::id id) { return id == self; });
    });
}

bool CallbackScope::is_open() const {
    std::lock_guard lock(state_->mutex);
    return !state_->closed;
}

}  // namespace platform
