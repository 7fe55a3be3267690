// CallbackScope: closing waits for callbacks running on other threads and stops later ones.

#include "platform/services/ads/callback_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace platform {
namespace {

// The callback is held at release until closer is known to be inside close(), so the flag copied
// right after close() returns tells whether close() waited for it.
TEST(CallbackScope, CloseWaitsForACallbackRunningOnAnotherThread) {
    CallbackScope scope;
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished{false};
    auto callback = scope.wrap([&] {
        entered.set_value();
        release.get_future().wait();
        finished = true;
    });
    std::thread worker(callback);
    entered.get_future().wait();

    std::atomic<bool> finished_when_closed{false};
    std::thread closer([&] {
        scope.close();
        finished_when_closed = finished.load();
    });
    // A false is_open() shows that close() has begun on the other thread. Releasing the callback
    // earlier could let it end before close() starts, and the test would then pass without any
    // waiting.
    while (scope.is_open()) {
        std::this_thread::yield();
    }
    release.set_value();
    closer.join();
    worker.join();
    EXPECT_TRUE(finished_when_closed);
}

TEST(CallbackScope, NothingRunsOnceClosed) {
    CallbackScope scope;
    int calls = 0;
    auto callback = scope.wrap([&calls](int add) { calls += add; });
    callback(2);
    scope.close();
    callback(3);
    EXPECT_EQ(calls, 2);
}

// If close() waited for the very callback that calls it, it would never return, and worker.join()
// would hang instead of an expectation failing.
TEST(CallbackScope, ACallbackMayCloseItsOwnScope) {
    CallbackScope scope;
    bool closed = false;
    auto callback = scope.wrap([&] {
        scope.close();
        closed = true;
    });
    std::thread worker(callback);
    worker.join();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(scope.is_open());
}

}  // namespace
}  // namespace platform
