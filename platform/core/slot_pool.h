#pragma once

// Values reached by an (index, generation) pair that reads as gone once its value is released,
// even after the slot has been handed out again. Object handles, sequences and tweens are kept
// in one of these. Main thread only.
//
// A slot's generation is odd while it holds a value and even while it is free, so a pair taken
// from a live slot never matches a free one. Slot 0 is never handed out: a zero pair is empty.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

template <typename T>
class SlotPool {
public:
    // Constant-initialised, so a pool at namespace scope is ready before any static object.
    constexpr SlotPool() = default;

    // Takes a free slot (the one freed last) or a new one; returns its index. Indices stay
    // valid for the life of the pool, but a reference into it does not survive an acquire.
    std::uint32_t acquire(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
            slots_[index].value = std::move(value);
        } else {
            if (slots_.empty()) {
                slots_.push_back(Slot{T{}, kNeverLive});
            }
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{std::move(value), 0});
        }
        ++slots_[index].generation;
        ++live_count_;
        return index;
    }

    // Ends the value at `index`: every pair naming it reads as gone from now on, and its slot
    // is handed out again by a later acquire.
    void release(std::uint32_t index) {
        retire(index);
        recycle(index);
    }
    // The first half of release: pairs read as gone, but the value stays in place and the slot
    // is not reused until recycle(). For owners that walk their slots and must not see one
    // come back to life during the walk.
    void retire(std::uint32_t index) {
        assert(live(index));
        ++slots_[index].generation;
        --live_count_;
    }
    // The second half of release, for a retired slot: its value is reset and the slot freed.
    void recycle(std::uint32_t index) {
        assert(!live(index));
        slots_[index].value = T{};
        free_.push_back(index);
    }

    bool valid(std::uint32_t index, std::uint32_t generation) const {
        return index < slots_.size() && slots_[index].generation == generation;
    }
    bool live(std::uint32_t index) const { return (slots_[index].generation & 1u) != 0; }
    std::uint32_t generation(std::uint32_t index) const { return slots_[index].generation; }

    // The value a pair names, or nullptr once it has gone.
    T* find(std::uint32_t index, std::uint32_t generation) {
        return valid(index, generation) ? &slots_[index].value : nullptr;
    }
    const T* find(std::uint32_t index, std::uint32_t generation) const {
        return valid(index, generation) ? &slots_[index].value : nullptr;
    }

    // The value in a slot, live or not.
    T& operator[](std::uint32_t index) { return slots_[index].value; }
    const T& operator[](std::uint32_t index) const { return slots_[index].value; }

    // Slots ever taken, slot 0 included once there is any; with live() this walks every value.
    std::uint32_t slot_count() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::size_t live_count() const { return live_count_; }

private:
    // Even, and never matched by a zero pair.
    static constexpr std::uint32_t kNeverLive = 2;

    struct Slot {
        T value;
        std::uint32_t generation;
    };

    // A value beside its generation: a lookup that finds it valid reads one cache line.
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_count_ = 0;
};

}  // namespace platform
