/*
 * Keeps started coroutines in slots, resumes them when their waits fall due, and runs delayed
 * calls. start() runs a sequence up to its first wait, whose awaitable parks the sequence's index
 * and generation here; run_due() walks the parked entries, drops those whose slot has moved on and
 * hands the due ones to resume(), which also destroys a sequence that has ended or been told to
 * stop. User code runs inside these walks and may start, stop or park more, so the list being
 * walked is kept apart from the one that takes new entries.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
}

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

// Starts at 1 because slot 0 is never handed out; a released slot was reset to a null handle and
// is passed over.
Scheduler::~Scheduler() {
    for (std::uint32_t i = 1; i < slots_.slot_count(); ++i) {
        if (slots_[i].handle) {
            slots_[i].handle.destroy();
        }
    }
}

bool Scheduler::valid(std::uint32_t index, std::uint32_t generation) const {
    // A slot's generation moves on when its sequence is destroyed, so a matching generation
    // means the sequence is alive.
    return slots_.valid(index, generation);
}

// Runs one step, up to the next wait or the end. The caller must know that the slot is live. While
// `running` is set, stop() only leaves a request, since the frame it would destroy is executing.
inline void Scheduler::resume(std::uint32_t index) {
    slots_[index].running = true;
    Sequence::Handle handle = slots_[index].handle;
    handle.resume();
    // The slot vector may have grown during resume(); index it again.
    slots_[index].running = false;
    // The final suspend keeps a finished frame in existence, so done() and the promise can still
    // be read here. A stopped sequence may have parked a wait in this step; the generation check
    // drops that entry later.
    if (handle.done() || slots_[index].stop_requested) [[unlikely]] {
        finish(index);
    }
}

SequenceId Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.release();
    if (!handle) {
        return {};
    }
    const std::uint32_t index = slots_.acquire(Slot{handle, &owner, false, false});
    const SequenceId id{index, slots_.generation(index)};
    // The first wait reads the scheduler and id from the promise, and a sequence that ends in its
    // first step is erased from its owner's list by destroy(), so all of this must be in place
    // before resume(). The returned id may already be gone.
    handle.promise().scheduler = this;
    handle.promise().id = id;
    owner.sequences_.push_back(id);
    resume(index);
    return id;
}

bool Scheduler::is_running(SequenceId id) const {
    return valid(id.index, id.generation);
}

void Scheduler::stop(SequenceId id) {
    if (!valid(id.index, id.generation)) {
        return;
    }
    if (slots_[id.index].running) {
        // Its step is on the stack (perhaps below the caller's): it ends at its next wait.
        slots_[id.index].stop_requested = true;
        return;
    }
    destroy(id.index);
}

void Scheduler::destroy(std::uint32_t index) {
    Slot& slot = slots_[index];
    Sequence::Handle handle = slot.handle;
    Component* owner = slot.owner;
    const SequenceId id{index, slots_.generation(index)};
    // Released before the frame is destroyed, so that a local's destructor that stops this same id
    // finds it gone and does not destroy the frame twice. The handle and owner are copied first
    // because release() resets the slot.
    slots_.release(index);
    if (owner != nullptr) {
        std::erase(owner->sequences_, id);
    }
    // Destroying the frame runs the destructors of its locals, which may stop other sequences.
    handle.destroy();
}

void Scheduler::finish(std::uint32_t index) {
    Sequence::Handle handle = slots_[index].handle;
    // Rethrown only to read its text, and reported before destroy() takes away the promise that
    // holds it and the slot that names the owner.
    if (handle.promise().error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(handle.promise().error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        report(slots_[index].owner, what);
    }
    destroy(index);
}

void Scheduler::report(const Component* owner, const std::string& what) {
    if (owner != nullptr) {
        detail::EngineAccess::report_exception(owner->engine(), owner, "sequence", what);
    } else {
        log_.write("exception in a sequence: " + what);
    }
}

void Scheduler::park_until(SequenceId id, std::function<bool()> condition) {
    conditions_.push_back(Condition{std::move(condition), id.index, id.generation});
}

// Waits parked since the last walk become one batch, then the batches that have something due are
// walked. With waits due at 5 and 7, the batch's earliest is 5; a walk at 5.1 resumes the first,
// keeps the second and sets earliest to 7, so the batch is skipped until then. Waits due in the
// same walk resume in the order they were parked, not by due time.
void Scheduler::run_waits(std::size_t clock, double now) {
    std::vector<Batch>& batches = batches_[clock];
    std::vector<Wait>& parked = parked_[clock];
    if (!parked.empty()) {
        double earliest = kNever;
        for (const Wait& w : parked) {
            earliest = std::min(earliest, w.due);
        }
        batches.push_back(Batch{{}, earliest});
        if (!spare_.empty()) {
            batches.back().waits = std::move(spare_.back());
            spare_.pop_back();
        }
        // The batch takes the parked entries; `parked` gets the spare buffer's capacity.
        batches.back().waits.swap(parked);
    }
    // Waits parked while a batch is walked go to `parked` and make the next batch, so the
    // batches themselves stay put during the walk.
    bool emptied = false;
    for (Batch& batch : batches) {
        if (batch.earliest > now) {
            continue;
        }
        std::vector<Wait>& waits = batch.waits;
        std::size_t kept = 0;
        double earliest = kNever;
        for (std::size_t i = 0; i < waits.size(); ++i) {
            const Wait w = waits[i];
            if (!valid(w.index, w.generation)) {
                continue;
            }
            if (w.due <= now) {
                resume(w.index);
            } else {
                // Survivors are packed to the front; `kept` never passes `i`, so no unread entry
                // is overwritten.
                waits[kept++] = w;
                earliest = std::min(earliest, w.due);
            }
        }
        waits.resize(kept);
        batch.earliest = earliest;
        emptied = emptied || kept == 0;
    }
    if (emptied) {
        std::size_t out = 0;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            if (batches[b].waits.empty()) {
                spare_.push_back(std::move(batches[b].waits));
                continue;
            }
            // A vector moved onto itself may lose its entries, so a batch already in place is left
            // alone.
            if (out != b) {
                batches[out] = std::move(batches[b]);
            }
            ++out;
        }
        batches.resize(out);
    }
}

void Scheduler::run_conditions() {
    if (conditions_.empty()) {
        return;
    }
    std::vector<Condition> walking;
    // Conditions parked by sequences resumed below land in the emptied member list and are not
    // tested until the next call.
    walking.swap(conditions_);
    for (Condition& c : walking) {
        if (!valid(c.index, c.generation)) {
            continue;
        }
        bool ready = false;
        try {
            ready = c.condition();
        } catch (const std::exception& e) {
            // A condition that throws ends its sequence; the report comes first because stop()
            // resets the slot that names the owner.
            report(slots_[c.index].owner, e.what());
            stop(SequenceId{c.index, c.generation});
            continue;
        }
        if (ready) {
            resume(c.index);
        } else {
            conditions_.push_back(std::move(c));
        }
    }
}

void Scheduler::invoke_after(Component& owner, double seconds, std::function<void()> action,
                             double repeat_seconds) {
    invokes_.push_back(Invoke{time_.time() + seconds, repeat_seconds, Handle<Component>(&owner),
                              std::move(action)});
}

void Scheduler::cancel_invokes(const Component& owner) {
    std::erase_if(invokes_, [&](const Invoke& i) { return i.owner.get() == &owner; });
    // During run_invokes() the entries being walked are here. They are disowned rather than
    // erased, which keeps the walk's indices right and makes it skip them and not repeat them.
    for (Invoke& i : invokes_scratch_) {
        if (i.owner.get() == &owner) {
            i.owner = nullptr;
        }
    }
}

void Scheduler::run_invokes() {
    if (invokes_.empty()) {
        return;
    }
    const double now = time_.time();
    invokes_scratch_.clear();
    invokes_scratch_.swap(invokes_);
    for (std::size_t i = 0; i < invokes_scratch_.size(); ++i) {
        Invoke& inv = invokes_scratch_[i];
        Component* owner = inv.owner.get();
        if (owner == nullptr) {
            continue;
        }
        if (inv.due > now) {
            invokes_.push_back(std::move(inv));
            continue;
        }
        // Copied out: the action may add invokes or cancel this one.
        std::function<void()> action = inv.action;
        const double repeat = inv.repeat;
        // The next repeat counts from the due time, not from now, so lateness does not add up: due
        // at 1.0 with a repeat of 0.5 and run at 1.2, it is next due at 1.5. After a long stall it
        // catches up by one call per frame.
        const double due = inv.due;
        try {
            action();
        } catch (const std::exception& e) {
            detail::EngineAccess::report_exception(owner->engine(), owner, "delayed call",
                                                   e.what());
        }
        // Looked up again because the action may have cancelled its own entry. An action that
        // threw a standard exception is still repeated.
        Invoke& again = invokes_scratch_[i];
        if (repeat > 0.0 && again.owner) {
            invokes_.push_back(Invoke{due + repeat, repeat, again.owner, std::move(action)});
        }
    }
    invokes_scratch_.clear();
}

// The numbers 0, 1 and 2 are the values of WaitClock, by which park() files its entries.
// Conditions come after the waits, so one parked by a sequence resumed there is tested again in
// this same call.
void Scheduler::run_due() {
    run_waits(0, time_.time());
    run_waits(1, time_.real_time());
    run_waits(2, static_cast<double>(time_.frame_count()));
    run_conditions();
    run_invokes();
}

}  // namespace platform
