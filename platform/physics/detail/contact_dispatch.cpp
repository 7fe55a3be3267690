/*
 * Turns the contacts that Bullet holds after a step into hook calls on components. The gathering
 * half boils each touching manifold down to its deepest point and hands it to the tracker under
 * the serials of its two entries. The dispatching half then asks the tracker what began, lasted or
 * ended and delivers each event to both sides. Gathering must come first in a step, since closing
 * the step in the tracker is what compares its pairs with those of the step before.
 */
#include "platform/physics/detail/contact_dispatch.h"

#include <btBulletDynamicsCommon.h>

#include <exception>
#include <vector>

#include "platform/core/detail/engine_access.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/physics/detail/bullet_conversions.h"
#include "platform/physics/detail/physics_scene.h"

namespace platform::detail {

void ContactDispatch::gather(const btCollisionDispatcher& dispatcher, const PhysicsScene& scene) {
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is a
        // near miss and not a contact.
        if (points == 0) {
            continue;
        }
        Entry* e0 = entry_of(manifold->getBody0());
        Entry* e1 = entry_of(manifold->getBody1());
        if (e0 == nullptr || e1 == nullptr || !e0->alive || !e1->alive || !scene.allowed(e0, e1)) {
            continue;
        }
        // Distance is negative in penetration, so the smallest is the deepest: of 0.01, -0.03 and
        // -0.02 the second point wins and goes to the tracker with depth 0.03.
        int deepest = 0;
        for (int p = 1; p < points; ++p) {
            if (manifold->getContactPoint(p).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const bool trigger = e0->kind == EntryKind::kTrigger || e1->kind == EntryKind::kTrigger;
        // The manifold's normal lies on its second body and points at its first.
        tracker_.add(e0->serial, e1->serial, trigger,
                     vec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                     vec(point.m_normalWorldOnB), -point.getDistance());
    }
}

void ContactDispatch::drop(const Entry& e) {
    tracker_.drop(e.serial);
}

// Linear velocity plus spin cross arm, from the velocities saved before the solve, so hooks see
// the speed of impact and not of the rebound. A spin of (0, 2, 0) with an arm of (1, 0, 0) adds
// (0, 0, -2). Sides without a body count as still.
Vec3 ContactDispatch::point_velocity(const Entry& e, Vec3 point) {
    if (e.body == nullptr || e.body->body == nullptr) {
        return Vec3::zero();
    }
    const BodyRecord& b = *e.body;
    const btVector3 arm = bt(point) - b.body->getCenterOfMassPosition();
    return vec(b.step_linear + b.step_angular.cross(arm));
}

void ContactDispatch::dispatch(const std::unordered_map<ContactId, Entry*>& entries) {
    for (const ContactEvent& event : tracker_.finish_step()) {
        const auto found_a = entries.find(event.pair.a);
        const auto found_b = entries.find(event.pair.b);
        if (found_a == entries.end() || found_b == entries.end()) {
            continue;
        }
        Entry& a = *found_a->second;
        Entry& b = *found_b->second;
        if (!a.alive || !b.alive) {
            continue;
        }
        deliver(event, a, b, true);
        // The first side's hooks may have taken either side out of the world, and then the second
        // gets no call.
        if (!a.alive || !b.alive) {
            continue;
        }
        deliver(event, b, a, false);
    }
}

void ContactDispatch::deliver(const ContactEvent& event, Entry& receiver, Entry& other,
                              bool receiver_is_a) {
    SceneObject* object = receiver.object.get();
    if (object == nullptr || other.object.get() == nullptr || !object->active_in_hierarchy()) {
        return;
    }
    // Handles are taken before any hook runs, because a hook may destroy components or add some;
    // those added meanwhile are not called for this event.
    std::vector<Handle<Component>> targets;
    for (Component* c : object->get_components<Component>()) {
        targets.emplace_back(c);
    }
    Collision collision;
    collision.point = event.pair.point;
    // The pair's normal points from b towards a, so flipping it for b makes it point at the
    // receiver on both sides.
    collision.normal = receiver_is_a ? event.pair.normal : -event.pair.normal;
    collision.relative_velocity =
        point_velocity(receiver, event.pair.point) - point_velocity(other, event.pair.point);
    for (const Handle<Component>& target : targets) {
        Component* c = target.get();
        SceneObject* self = receiver.object.get();
        SceneObject* them = other.object.get();
        // Checked again before each component, since the previous hook may have ended the contact
        // for the whole object; a single destroyed component is merely passed over.
        if (!receiver.alive || !other.alive || self == nullptr || them == nullptr ||
            !self->active_in_hierarchy()) {
            return;
        }
        if (c == nullptr) {
            continue;
        }
        collision.other = them;
        const char* hook = "";
        try {
            switch (event.phase) {
                case ContactPhase::kExit:
                    hook = event.pair.trigger ? "on_trigger_exit" : "on_collision_exit";
                    if (event.pair.trigger) {
                        c->on_trigger_exit(*them);
                    } else {
                        c->on_collision_exit(collision);
                    }
                    break;
                case ContactPhase::kEnter:
                    hook = event.pair.trigger ? "on_trigger_enter" : "on_collision_enter";
                    if (event.pair.trigger) {
                        c->on_trigger_enter(*them);
                    } else {
                        c->on_collision_enter(collision);
                    }
                    break;
                case ContactPhase::kStay:
                    hook = "on_trigger_stay";
                    c->on_trigger_stay(*them);
                    break;
            }
        } catch (const std::exception& e) {
            detail::EngineAccess::report_exception(engine_, c, hook, e.what());
        }
    }
}

}  // namespace platform::detail
