#pragma once

// An event of an ad object: handlers subscribe and unsubscribe from any thread, and the SDK
// raises the event on one of its worker threads.
//
// emit() copies the handler list under the event's lock and calls the copies without it, so a
// handler may unsubscribe, subscribe or destroy the ad it was called for. A handler that was
// copied just before another thread unsubscribed it may still run once; code whose handlers
// must not outlive it wraps them in a CallbackScope (callback_scope.h).

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <typename... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        const Id id = next_id_++;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void unsubscribe(Id id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    std::size_t subscriber_count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // For SDK implementations.
    void emit(Args... args) const {
        std::vector<std::pair<Id, Handler>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (const auto& entry : copy) {
            entry.second(args...);
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Id, Handler>> handlers_;
    Id next_id_ = 1;
};

}  // namespace platform
