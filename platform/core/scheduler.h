#pragma once

// Runs timed sequences and delayed calls for one engine. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace platform {

class Component;
class Log;

class Scheduler {
public:
    Scheduler(const Time& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceId start(Component& owner, Sequence sequence);
    // Destroys the sequence; a sequence that stops itself ends at its next wait.
    void stop(SequenceId id);
    bool is_running(SequenceId id) const;
    std::size_t running_count() const { return live_count_; }

    void invoke_after(Component& owner, double seconds, std::function<void()> action,
                      double repeat_seconds);
    void cancel_invokes(const Component& owner);

    // Step 6 of a frame: resumes due sequences, then runs due delayed calls.
    void run_due();

    // Called by the wait awaitables of a running sequence.
    void park(SequenceId id, detail::WaitClock clock, double seconds) {
        // A wait of no time lasts one frame: a due time of now would let the walk that parked
        // it resume it again in the same frame.
        if (!(seconds > 0.0)) {
            clock = detail::WaitClock::kFrame;
        }
        double due = static_cast<double>(time_.frame_count() + 1);
        if (clock == detail::WaitClock::kScaled) {
            due = time_.time() + seconds;
        } else if (clock == detail::WaitClock::kReal) {
            due = time_.real_time() + seconds;
        }
        // The earliest due time is folded in lazily (run_waits): keeping it up to date here
        // would chain every park through one memory cell.
        waits_[static_cast<std::size_t>(clock)].push_back(Wait{due, id.index, id.generation});
    }
    void park_until(SequenceId id, std::function<bool()> condition);

private:
    struct Slot {
        Sequence::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool running = false;  // its step is on the stack
        bool stop_requested = false;
    };
    struct Wait {
        // Scaled or real seconds, or a frame number; always later than the moment it was
        // parked, so a wait never ends in the frame that began it.
        double due;
        std::uint32_t index;
        std::uint32_t generation;
    };
    struct Condition {
        std::function<bool()> condition;
        std::uint32_t index;
        std::uint32_t generation;
    };
    struct Invoke {
        double due;
        double repeat;
        Handle<Component> owner;
        std::function<void()> action;
    };

    void resume(std::uint32_t index);
    void finish(std::uint32_t index);
    void destroy(std::uint32_t index);
    bool valid(std::uint32_t index, std::uint32_t generation) const;
    void run_waits(std::size_t clock, double now);
    void run_conditions();
    void run_invokes();
    void report(const Component* owner, const std::string& what);

    const Time& time_;
    Log& log_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_count_ = 0;
    // One list per clock (scaled, real, frame), each with the earliest due time of its first
    // folded_[c] entries, so that a frame with nothing due costs nothing.
    std::vector<Wait> waits_[3];
    double earliest_[3];
    std::size_t folded_[3] = {};
    std::vector<Wait> scratch_;
    std::vector<Condition> conditions_;
    std::vector<Invoke> invokes_;
    std::vector<Invoke> invokes_scratch_;
};

}  // namespace platform
