#pragma once

// Keeps callbacks that arrive on other threads from reaching an object that is going away.
//
// Callbacks made with wrap() run only while the scope is open. close() stops new ones from
// starting and waits until those already running have returned, except one running on the
// calling thread itself. Call close() (or destroy the scope) before anything the callbacks use
// is torn down, and never while holding a lock that a wrapped callback takes.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class CallbackScope {
public:
    CallbackScope() = default;
    ~CallbackScope() { close(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    template <typename F>
    auto wrap(F callback) const {
        return [state = state_, callback = std::move(callback)](auto&&... args) {
            if (!state->enter()) {
                return;
            }
            const Exit exit{*state};
            callback(std::forward<decltype(args)>(args)...);
        };
    }

    void close();
    bool is_open() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        std::vector<std::thread::id> running;
        bool closed = false;

        bool enter();
        void leave();
    };
    struct Exit {
        State& state;
        ~Exit() { state.leave(); }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
