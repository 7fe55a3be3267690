#include "platform/core/scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
}

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log), slots_(1) {
    std::fill(std::begin(earliest_), std::end(earliest_), kNever);
}

Scheduler::~Scheduler() {
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        if (slots_[i].handle) {
            slots_[i].handle.destroy();
        }
    }
}

bool Scheduler::valid(std::uint32_t index, std::uint32_t generation) const {
    // A slot's generation moves on when its sequence is destroyed, so a matching generation
    // means the sequence is alive.
    return index != 0 && index < slots_.size() && slots_[index].generation == generation;
}

inline void Scheduler::resume(std::uint32_t index) {
    slots_[index].running = true;
    Sequence::Handle handle = slots_[index].handle;
    handle.resume();
    // The slot vector may have grown during resume(); index it again.
    slots_[index].running = false;
    if (handle.done() || slots_[index].stop_requested) [[unlikely]] {
        finish(index);
    }
}

SequenceId Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.release();
    if (!handle) {
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        slots_.push_back(Slot{});
        index = static_cast<std::uint32_t>(slots_.size() - 1);
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = &owner;
    slot.running = false;
    slot.stop_requested = false;
    ++live_count_;
    const SequenceId id{index, slot.generation};
    handle.promise().scheduler = this;
    handle.promise().id = id;
    owner.sequences_.push_back(id);
    resume(index);
    return id;
}

bool Scheduler::is_running(SequenceId id) const { return valid(id.index, id.generation); }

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
    const SequenceId id{index, slot.generation};
    slot.handle = nullptr;
    slot.owner = nullptr;
    ++slot.generation;
    free_.push_back(index);
    --live_count_;
    if (owner != nullptr) {
        std::erase(owner->sequences_, id);
    }
    // Destroying the frame runs the destructors of its locals, which may stop other sequences.
    handle.destroy();
}

void Scheduler::finish(std::uint32_t index) {
    Sequence::Handle handle = slots_[index].handle;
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
        owner->engine().report_exception(owner, "sequence", what);
    } else {
        log_.write("exception in a sequence: " + what);
    }
}

void Scheduler::park_until(SequenceId id, std::function<bool()> condition) {
    conditions_.push_back(Condition{std::move(condition), id.index, id.generation});
}

void Scheduler::run_waits(std::size_t clock, double now) {
    std::vector<Wait>& list = waits_[clock];
    double& earliest = earliest_[clock];
    for (std::size_t i = folded_[clock]; i < list.size(); ++i) {
        earliest = std::min(earliest, list[i].due);
    }
    if (earliest > now) {
        folded_[clock] = list.size();
        return;
    }
    // Waits parked while this list is walked go to `list` and are looked at next frame. The two
    // buffers trade places so that neither gives up its capacity.
    scratch_.clear();
    scratch_.swap(list);
    earliest = kNever;  // folded again from the whole list next time
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Wait w = scratch_[i];
        if (!valid(w.index, w.generation)) {
            continue;
        }
        if (w.due <= now) {
            resume(w.index);
        } else {
            list.push_back(w);
        }
    }
    scratch_.clear();
    // Kept and newly parked entries alike are folded in on the next call.
    folded_[clock] = 0;
}

void Scheduler::run_conditions() {
    if (conditions_.empty()) {
        return;
    }
    std::vector<Condition> walking;
    walking.swap(conditions_);
    for (Condition& c : walking) {
        if (!valid(c.index, c.generation)) {
            continue;
        }
        bool ready = false;
        try {
            ready = c.condition();
        } catch (const std::exception& e) {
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
        const double due = inv.due;
        try {
            action();
        } catch (const std::exception& e) {
            owner->engine().report_exception(owner, "delayed call", e.what());
        }
        Invoke& again = invokes_scratch_[i];
        if (repeat > 0.0 && again.owner) {
            invokes_.push_back(Invoke{due + repeat, repeat, again.owner, std::move(action)});
        }
    }
    invokes_scratch_.clear();
}

void Scheduler::run_due() {
    run_waits(0, time_.time());
    run_waits(1, time_.real_time());
    run_waits(2, static_cast<double>(time_.frame_count()));
    run_conditions();
    run_invokes();
}

}  // namespace platform
