#pragma once

// Timed sequences: C++20 coroutines owned by a component.
//
//     Sequence Door::open_slowly() {
//         co_await wait_seconds(2.0f);       // scaled time: stretched by the time scale
//         lamp->set_active(true);
//         co_await wait_real_seconds(1.0f);  // real time: goes on during a pause
//         co_await next_frame();
//     }
//     start_sequence(open_slowly());
//
// A sequence runs at once up to its first wait when started. Waits resume in step 6 of a frame
// (see engine.h): a scaled wait of d seconds begun at scaled time t resumes in the first frame
// whose scaled time is at least t + d, never in the frame that began it; next_frame(), and a
// wait of zero seconds, resume in the following frame. Destroying a sequence destroys its coroutine
// frame and its locals.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace platform {

class Scheduler;

struct SequenceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const SequenceId&) const = default;
};

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        SequenceId id;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine to the scheduler, which destroys it from then on.
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace detail {

enum class WaitClock { kScaled, kReal, kFrame };

// The suspend functions are templates so that they are compiled, inline, where the
// scheduler's definition is known (scheduler.h, which every component sees).
struct TimedWait {
    WaitClock clock;
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> h) const {
        h.promise().scheduler->park(h.promise().id, clock, seconds);
    }
    void await_resume() const noexcept {}
};

struct ConditionWait {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> h) {
        h.promise().scheduler->park_until(h.promise().id, std::move(condition));
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Scaled seconds: during a pause (time scale 0.0001) a one-second wait lasts 10,000 s.
inline detail::TimedWait wait_seconds(double seconds) {
    return {detail::WaitClock::kScaled, seconds};
}
// Real seconds: unaffected by the time scale.
inline detail::TimedWait wait_real_seconds(double seconds) {
    return {detail::WaitClock::kReal, seconds};
}
inline detail::TimedWait next_frame() {
    return {detail::WaitClock::kFrame, 0.0};
}
// Checked once a frame in step 6; resumes in the first frame in which `condition` holds (at
// once if it already holds).
inline detail::ConditionWait wait_until(std::function<bool()> condition) {
    return {std::move(condition)};
}

}  // namespace platform
