#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// The contact pass after a physics step, without the physics library: the pairs that touch after
// each step go in, the enter, stay and exit events of the step come out in the order they are
// delivered. Internal to platform/physics.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::detail {

// One side of a contact: a body (all its solid colliders together), a static collider or a
// trigger. Ids grow in the order the sides enter the world and are never reused; a pair lists
// the lower id first, and pairs are ordered by it.
using ContactId = std::uint64_t;

struct ContactPair {
    ContactId a = 0;
    ContactId b = 0;  // a < b
    bool trigger = false;
    Vec3 point;          // world space, of the deepest contact of the step
    Vec3 normal;         // from b towards a
    float depth = 0.0f;  // metres of penetration; below 0 while apart
};

enum class ContactPhase { kExit, kEnter, kStay };

struct ContactEvent {
    ContactPhase phase = ContactPhase::kEnter;
    ContactPair pair;
};

class ContactTracker {
public:
    // A pair seen touching after the step; `normal` points from `second` towards `first`. Two
    // sides seen more than once in a step (several colliders of a body, several manifolds) are
    // one pair, with the deepest contact (the first seen among equals). The same two sides
    // touching as a trigger and as solids are two pairs.
    void add(ContactId first, ContactId second, bool trigger, Vec3 point, Vec3 normal, float depth);

    // Ends the step and diffs its pairs with those of the step before. The events, in delivery
    // order: every pair that ended (exit), then every pair that began (enter), then every
    // trigger pair of this step, those that began included (stay); solid pairs have no stay.
    // Within a phase, in pair order. Valid until the next finish_step().
    const std::vector<ContactEvent>& finish_step();

    // Forgets every pair of `id` without an exit: a side that leaves the world (deactivated,
    // destroyed, rebuilt) ends its contacts silently, and they enter again if it comes back.
    // Events already handed out by finish_step() are left as they are.
    void drop(ContactId id);

    // The pairs of the last finished step, in pair order, as dropping left them.
    const std::vector<ContactPair>& pairs() const { return previous_; }

private:
    std::vector<ContactPair> previous_;
    std::vector<ContactPair> current_;
    std::vector<ContactEvent> events_;
    std::vector<ContactEvent> enters_;
    std::vector<ContactEvent> stays_;
};

}  // namespace platform::detail
