#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// The contacts of a physics step: the touching pairs gathered from Bullet after the step, diffed
// by the contact tracker, and their enter, stay and exit hooks called on the components of both
// sides. Internal to platform/physics.

#include <unordered_map>

#include "platform/core/math.h"
#include "platform/physics/detail/contact_tracker.h"

class btCollisionDispatcher;

namespace platform {

class Engine;

namespace detail {

struct Entry;
class PhysicsScene;

class ContactDispatch {
public:
    explicit ContactDispatch(Engine& engine) : engine_(engine) {}

    // After the step: the deepest point of every manifold that touches between two entries in the
    // world that `scene` lets meet.
    void gather(const btCollisionDispatcher& dispatcher, const PhysicsScene& scene);
    // Ends the step and calls the hooks of its events on both sides, the first side of a pair
    // first; `entries` names the sides by id. Hooks may deactivate or destroy either side.
    void dispatch(const std::unordered_map<ContactId, Entry*>& entries);
    // Forgets the pairs of `e` without exit calls.
    void drop(const Entry& e);

private:
    void deliver(const ContactEvent& event, Entry& receiver, Entry& other, bool receiver_is_a);
    static Vec3 point_velocity(const Entry& e, Vec3 point);

    Engine& engine_;
    ContactTracker tracker_;
};

}  // namespace detail
}  // namespace platform
