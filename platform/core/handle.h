#pragma once

// Generation-checked references to scene objects and components.
//
// Everything that is not the owner of an object refers to it through a Handle. A handle reads as
// empty once its target is destroyed, even if the memory is reused. Main thread only.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/core/slot_pool.h"

namespace platform {

class Tracked;

namespace detail {

// Every tracked object's slot; constant-initialised, so objects made during static
// initialisation find it ready.
constinit inline SlotPool<Tracked*> tracked_slot_pool;
inline SlotPool<Tracked*>& tracked_slots() {
    return tracked_slot_pool;
}

[[noreturn]] void throw_empty_handle();

}  // namespace detail

// Base of everything a handle can point to. Takes a slot when constructed and gives it back,
// with a new generation, when destroyed or when retire() is called.
class Tracked {
public:
    Tracked() : slot_(detail::tracked_slots().acquire(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { retire(); }

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

protected:
    friend class Engine;
    // Makes every handle to this object empty from now on; the object itself stays usable by its
    // owner until it is deleted.
    void retire() {
        if (slot_ != 0) {
            detail::tracked_slots().release(slot_);
            slot_ = 0;
        }
    }

private:
    std::uint32_t slot_;
    std::uint32_t generation_ = detail::tracked_slots().generation(slot_);
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
    Handle(T* target) {        // NOLINT(google-explicit-constructor)
        if (target != nullptr) {
            index_ = target->slot();
            generation_ = target->generation();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(Handle<U> other)
        : Handle(other.get()) {}  // NOLINT(google-explicit-constructor)

    T* get() const {
        Tracked* const* t = detail::tracked_slots().find(index_, generation_);
        return t != nullptr ? static_cast<T*>(*t) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* t = get();
        if (t == nullptr) {
            detail::throw_empty_handle();
        }
        return *t;
    }

    // True when both name the same target (or both were never set). A handle whose target has
    // gone compares equal only to a handle taken from the same target.
    bool operator==(const Handle& o) const {
        return index_ == o.index_ && generation_ == o.generation_;
    }
    bool operator==(const T* t) const { return get() == t; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// Thrown when an empty handle is dereferenced; the frame loop catches it, logs the hook that
// raised it and goes on with the next component.
class EmptyHandleError : public std::logic_error {
public:
    EmptyHandleError()
        : std::logic_error(
              "a reference was empty: its object was never set or has been destroyed") {}
};

}  // namespace platform
