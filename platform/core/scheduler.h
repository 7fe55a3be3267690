#pragma once

// Runs timed sequences and delayed calls for one engine. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/slot_pool.h"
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
    std::size_t running_count() const { return slots_.live_count(); }

    void invoke_after(Component& owner, double seconds, std::function<void()> action,
                      double repeat_seconds);
    void cancel_invokes(const Component& owner);

    // Step 6 of a frame: resumes due sequences, then runs due delayed calls.
    void run_due();

    // Called by awaitables of a running sequence that wait for a condition.
    void park_until(SequenceId id, std::function<bool()> condition);

private:
    friend struct detail::TimedWait;

    struct Slot {
        Sequence::Handle handle;
        Component* owner = nullptr;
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
    // The waits of one clock parked between two walks (in practice, in one frame), with the
    // earliest due time among them.
    struct Batch {
        std::vector<Wait> waits;
        double earliest;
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

    // Called by the wait awaitables of a running sequence; a plain append; the earliest due
    // time of the entries parked since the last walk is found by that walk.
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
        parked_[static_cast<std::size_t>(clock)].push_back(Wait{due, id.index, id.generation});
    }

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
    SlotPool<Slot> slots_;
    // Per clock (scaled, real, frame): the waits parked since the last walk, and the batches
    // of earlier ones, oldest first. A walk looks only into batches whose earliest wait is due,
    // so that waits far off cost nothing frame after frame.
    std::vector<Wait> parked_[3];
    std::vector<Batch> batches_[3];
    // Emptied batches' buffers, kept for their capacity.
    std::vector<std::vector<Wait>> spare_;
    std::vector<Condition> conditions_;
    std::vector<Invoke> invokes_;
    std::vector<Invoke> invokes_scratch_;
};

}  // namespace platform
