/*
 * Keeps a Bullet world in step with the collider, rigid body and wheel components. Registering or
 * removing a component mostly edits records and raises flags; a flush later settles which body
 * owns which collider and wheel, then rebuilds the bodies whose parts changed. A step polls the
 * components for changes, flushes, copies poses and settings into Bullet, simulates, writes poses
 * back and lastly delivers contacts. Queries flush first, so they see changes already flagged.
 * Removed records are kept until the next step begins, because contact delivery may still hold
 * references to their entries.
 */
#include "platform/physics/detail/physics_scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/detail/bullet_conversions.h"
#include "platform/physics/detail/raycast_vehicle.h"
#include "platform/physics/detail/solid_ray_callback.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace platform::detail {

namespace {

// Walks up the parents, so the root counts as being under itself.
bool is_under(const SceneObject* object, const SceneObject& root) {
    for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// Hands Bullet's broadphase question, whether two overlapping boxes may become a pair, to the
// scene's own rules. The world holds a plain pointer to it, so it must live as long as pairs can
// form.
class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(const PhysicsScene& scene) : scene_(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        return scene_.allowed(entry_of(proxy0), entry_of(proxy1));
    }

private:
    const PhysicsScene& scene_;
};

}  // namespace

// The world keeps plain pointers to the configuration, dispatcher, broadphase and solver, so they
// have to exist before it and outlive it.
PhysicsScene::PhysicsScene(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      filter_(std::make_unique<OverlapFilter>(*this)),
      contacts_(engine),
      objects_(engine, *this, *world_, contacts_) {
    for (std::uint32_t& mask : layer_masks_) {
        // Bit n of mask m says that layers m and n collide; at the start all of them do.
        mask = 0xffffffffu;
    }
    world_->setGravity(bt(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are moved by hand (sync_before_step), which updates their bounds.
    world_->setForceUpdateAllAabbs(false);
}

// Takes the Bullet objects out while the world and the records that own them still exist.
// Colliders inside a compound leave with their body, so only entries alive on their own are
// removed here.
PhysicsScene::~PhysicsScene() {
    for (auto& b : bodies_) {
        objects_.remove_from_world(*b);
    }
    for (auto& c : colliders_) {
        if (c->object != nullptr && c->entry.alive) {
            world_->removeCollisionObject(c->object.get());
        }
    }
}

// Only records the collider; its place, static, trigger or part of a body, is chosen at the next
// flush. The record sits on the heap, so the entry pointer kept in the map stays valid when the
// vector grows.
ColliderRecord* PhysicsScene::add(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    record->component = &collider;
    record->entry.serial = next_serial_++;
    record->entry.object = &collider.object();
    record->entry.collider = record.get();
    entries_.emplace(record->entry.serial, &record->entry);
    record->shape_spec = collider.shape();
    record->scale = collider.transform().lossy_scale();
    ColliderRecord* raw = record.get();
    colliders_.push_back(std::move(record));
    assignment_dirty_ = true;
    return raw;
}

void PhysicsScene::remove(ColliderRecord* record) {
    // Must come before the shape is released, as the world or a body's compound may still point at
    // it.
    unplace(*record);
    record->shape.reset();
    record->mesh.reset();
    record->component = nullptr;
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [&](const auto& c) { return c.get() == record; });
    if (it != colliders_.end()) {
        // Retired rather than freed: a contact hook can cause this removal while delivery still
        // refers to the entry.
        retired_colliders_.push_back(std::move(*it));
        colliders_.erase(it);
    }
    assignment_dirty_ = true;
}

BodyRecord* PhysicsScene::add(Rigidbody& body) {
    auto record = std::make_unique<BodyRecord>();
    record->component = &body;
    record->entry.serial = next_serial_++;
    record->entry.kind = EntryKind::kBody;
    record->entry.object = &body.object();
    record->entry.body = record.get();
    record->entry.layer = valid_layer(body.object().layer());
    entries_.emplace(record->entry.serial, &record->entry);
    BodyRecord* raw = record.get();
    bodies_.push_back(std::move(record));
    assignment_dirty_ = true;
    return raw;
}

void PhysicsScene::remove(BodyRecord* record) {
    // Needs the component, so it runs before the record's pointer to it is cleared.
    record->component->transform().end_step_poses();
    objects_.remove_from_world(*record);
    record->entry.alive = false;
    contacts_.drop(record->entry);
    for (auto& c : colliders_) {
        if (c->owner != record) {
            continue;
        }
        if (c->standalone) {
            // A trigger that rode on the body stays in the world and is re-placed as static.
            c->owner = nullptr;
            c->entry.body = nullptr;
        }
        // A solid collider becomes unplaced, so the next assignment treats it as new and gives it
        // to a body further up or makes it static.
        c->placed = c->standalone;
        c->owner = nullptr;
    }
    for (auto& w : wheels_) {
        if (w->owner == record) {
            w->owner = nullptr;
            w->index = -1;
        }
    }
    // Released from the user to the used: the vehicle before its raycaster and chassis, the body
    // before its shape.
    record->vehicle.reset();
    record->raycaster.reset();
    record->body.reset();
    record->shape.reset();
    record->solids.clear();
    record->children.clear();
    record->wheels.clear();
    record->component = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(),
                           [&](const auto& b) { return b.get() == record; });
    if (it != bodies_.end()) {
        retired_bodies_.push_back(std::move(*it));
        bodies_.erase(it);
    }
    assignment_dirty_ = true;
}

WheelRecord* PhysicsScene::add(WheelCollider& wheel) {
    auto record = std::make_unique<WheelRecord>();
    record->component = &wheel;
    WheelRecord* raw = record.get();
    wheels_.push_back(std::move(record));
    assignment_dirty_ = true;
    return raw;
}

void PhysicsScene::remove(WheelRecord* record) {
    if (record->owner != nullptr) {
        // The flag is set here because the next assignment compares wheel lists from which this
        // wheel is already gone, and would see no difference.
        record->owner->needs_rebuild = true;
        auto& list = record->owner->wheels;
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
    }
    record->component = nullptr;
    record->owner = nullptr;
    auto it = std::find_if(wheels_.begin(), wheels_.end(),
                           [&](const auto& w) { return w.get() == record; });
    if (it != wheels_.end()) {
        retired_wheels_.push_back(std::move(*it));
        wheels_.erase(it);
    }
    assignment_dirty_ = true;
}

// Runs at the start of a step, when no contact delivery is using the records. The map entries go
// first, since they point into the records and their keys are read from them.
void PhysicsScene::free_retired() {
    for (const auto& b : retired_bodies_) {
        entries_.erase(b->entry.serial);
    }
    for (const auto& c : retired_colliders_) {
        entries_.erase(c->entry.serial);
    }
    retired_bodies_.clear();
    retired_colliders_.clear();
    retired_wheels_.clear();
}

// Finds the nearest simulated body, starting at the object itself. One that is not simulated is
// skipped and the search goes on upwards, so its colliders can join a body above it.
BodyRecord* PhysicsScene::find_body(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        for (Rigidbody* rb : o->get_components<Rigidbody>()) {
            if (rb->is_simulated()) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

// Assignment comes first because it decides which bodies need a rebuild. With nothing flagged this
// costs one pass over the bodies, so queries can call it freely.
void PhysicsScene::flush() {
    if (assignment_dirty_) {
        assignment_dirty_ = false;
        assign();
    }
    for (auto& b : bodies_) {
        if (b->needs_rebuild) {
            objects_.rebuild(*b, last_step_);
        }
    }
}

// Recomputes the owner of every collider and wheel from the hierarchy. The old lists are moved
// aside, index for index with the bodies, and compared at the end, so a body whose parts and their
// order are the same is not rebuilt on that account.
void PhysicsScene::assign() {
    std::vector<std::vector<ColliderRecord*>> old_solids;
    std::vector<std::vector<WheelRecord*>> old_wheels;
    for (auto& b : bodies_) {
        old_solids.push_back(std::move(b->solids));
        old_wheels.push_back(std::move(b->wheels));
        b->solids.clear();
        b->wheels.clear();
    }
    for (auto& record : colliders_) {
        ColliderRecord& c = *record;
        // Terrain never joins a body, even below one: without an owner it is placed as standalone.
        const bool terrain = c.shape_spec.kind == ColliderShape::Kind::kTerrain;
        BodyRecord* owner = terrain ? nullptr : find_body(c.component->object());
        const bool trigger = c.component->is_trigger;
        const bool standalone = trigger || owner == nullptr;
        // Already placed in the same role: at most the owner changes, and the Bullet object of a
        // standalone collider is kept.
        if (c.placed && standalone == c.standalone && trigger == c.trigger) {
            if (!standalone) {
                if (owner != c.owner) {
                    // Takes the collider out of the old body and marks that body for rebuild. It
                    // also clears owner and placement, hence the two assignments after it.
                    unplace(c);
                    c.owner = owner;
                    c.placed = true;
                }
                owner->solids.push_back(&c);
            } else if (owner != c.owner) {
                // A trigger riding on a body is flagged kinematic and a free one static. It enters
                // the world again because the pair filter looks at the entry's body, so pairs
                // formed under the old owner may no longer be right.
                c.owner = owner;
                c.entry.body = owner;
                if (c.entry.alive) {
                    c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                (owner != nullptr
                                                     ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                     : btCollisionObject::CF_STATIC_OBJECT));
                    objects_.readd(c.entry);
                }
            }
            continue;
        }
        if (c.placed) {
            // Has to run before the fields below are overwritten: it reads the old role and owner
            // to know where to remove the collider from.
            unplace(c);
        }
        c.owner = owner;
        c.standalone = standalone;
        c.trigger = trigger;
        c.placed = true;
        if (standalone) {
            c.entry.kind = trigger ? EntryKind::kTrigger : EntryKind::kStatic;
            c.entry.body = owner;
            objects_.add_standalone(c);
        } else {
            owner->solids.push_back(&c);
        }
    }
    for (auto& record : wheels_) {
        WheelRecord& w = *record;
        BodyRecord* owner = find_body(w.component->object());
        if (owner == nullptr) {
            // Logged once per orphaned spell; finding an owner rearms the message.
            if (!w.reported_orphan) {
                w.reported_orphan = true;
                engine_.log().write("WheelCollider on " + w.component->object().path() +
                                    ": no Rigidbody on it or above it");
            }
            w.owner = nullptr;
            w.index = -1;
            continue;
        }
        w.reported_orphan = false;
        w.owner = owner;
        owner->wheels.push_back(&w);
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord& b = *bodies_[i];
        // Vectors compare element by element, so [A, B] turning into [A] or [B, A] both call for a
        // rebuild.
        if (b.solids != old_solids[i] || b.wheels != old_wheels[i]) {
            b.needs_rebuild = true;
        }
    }
}

// Undoes a placement in either role and leaves the record ready for a new one. It doesn't raise
// the assignment flag, so callers outside the assignment must do so for the collider to be placed
// again.
void PhysicsScene::unplace(ColliderRecord& c) {
    if (c.standalone) {
        if (c.entry.alive) {
            objects_.remove_standalone(c);
        }
    } else if (c.owner != nullptr) {
        BodyRecord& b = *c.owner;
        // Taken out of the compound at once: the shape may be freed before the next rebuild.
        BulletObjects::remove_child(b, c);
        b.solids.erase(std::remove(b.solids.begin(), b.solids.end(), &c), b.solids.end());
        b.needs_rebuild = true;
    }
    c.placed = false;
    c.owner = nullptr;
}

// Components are plain data that can change at any time, so each step compares them with the
// copies in the records. It must run before the flush that acts on the flags raised here.
void PhysicsScene::detect_changes() {
    for (auto& record : colliders_) {
        ColliderRecord& c = *record;
        const Collider& component = *c.component;
        if (component.is_trigger != c.trigger) {
            assignment_dirty_ = true;
        }
        const ColliderShape spec = component.shape();
        const Vec3 lossy = component.transform().lossy_scale();
        if (!(spec == c.shape_spec) || !(lossy == c.scale)) {
            c.shape_spec = spec;
            c.scale = lossy;
            // A standalone collider swaps its shape at once. A solid one is part of a compound, so
            // it is taken out, loses its old shape and waits for the flush to place it and rebuild
            // the body.
            if (c.placed && c.standalone) {
                objects_.reshape_standalone(c);
            } else if (c.placed && c.owner != nullptr) {
                unplace(c);
                c.shape.reset();
                assignment_dirty_ = true;
            }
        }
        if (c.entry.alive) {
            const int layer = valid_layer(component.object().layer());
            if (layer != c.entry.layer) {
                c.entry.layer = layer;
                // The pair filter depends on the layer, so the object's pairs have to form anew.
                objects_.readd(c.entry);
            }
        }
    }
    for (auto& record : bodies_) {
        BodyRecord& b = *record;
        if (b.body == nullptr) {
            continue;
        }
        const Rigidbody& rb = *b.component;
        if (!(rb.center_of_mass == b.center_of_mass)) {
            b.needs_rebuild = true;
        }
        const int layer = valid_layer(rb.object().layer());
        if (layer != b.entry.layer) {
            b.entry.layer = layer;
            objects_.readd(b.entry);
        }
    }
}

// Poses and settings of all bodies and colliders go in first, so that the wheels' rays, cast when
// the vehicles update, meet the world where the components now stand.
void PhysicsScene::sync_before_step(float seconds) {
    for (auto& b : bodies_) {
        objects_.sync_before_step(*b, seconds);
        RaycastVehicle::drive(*b, seconds);
    }
    for (auto& c : colliders_) {
        objects_.sync_before_step(*c);
    }
    // The wheels push before the step rather than after it (as a world action would), so that
    // the step's contact solve and integration see their impulses and the velocity read after
    // the step is the one the body moved with: zero, not g * step upwards, at rest.
    for (auto& record : bodies_) {
        if (record->vehicle_in_world) {
            record->vehicle->updateVehicle(seconds);
        }
    }
}

void PhysicsScene::write_back(float seconds) {
    for (auto& b : bodies_) {
        BulletObjects::write_back(*b);
        RaycastVehicle::read_wheels(*b, seconds);
    }
}

// The order matters: retired records go before anything walks the entries, changes are flagged
// before the flush, and hooks run last, when the transforms hold the new poses and no loop over
// the records is open that a removal could upset.
void PhysicsScene::step(float seconds) {
    free_retired();
    last_step_ = seconds;
    detect_changes();
    flush();
    sync_before_step(seconds);
    for (auto& b : bodies_) {
        // Saved before the solver changes them; contact delivery derives the impact velocity from
        // these.
        b->step_linear = b->body->getLinearVelocity();
        b->step_angular = b->body->getAngularVelocity();
    }
    // With zero substeps Bullet advances once by exactly the given time, with no accumulation or
    // interpolation of its own.
    world_->stepSimulation(seconds, 0, seconds);
    write_back(seconds);

    contacts_.gather(*dispatcher_, *this);
    contacts_.dispatch(entries_);
}

bool PhysicsScene::is_dynamic(const Entry* e) const {
    return e->kind == EntryKind::kBody && e->body != nullptr && !e->body->kinematic;
}

// Decides whether two entries may meet, both when pairs form and when contacts are gathered. Two
// sides of one body never do, nor do two triggers. A trigger needs a body on at least one side,
// kinematic included; two solids need a dynamic one, so a kinematic platform meets a falling crate
// but not a static wall.
bool PhysicsScene::allowed(const Entry* a, const Entry* b) const {
    if (a == nullptr || b == nullptr || !layers_collide(a->layer, b->layer)) {
        return false;
    }
    if (a->body != nullptr && a->body == b->body) {
        return false;
    }
    const bool trigger_a = a->kind == EntryKind::kTrigger;
    const bool trigger_b = b->kind == EntryKind::kTrigger;
    if (trigger_a && trigger_b) {
        return false;
    }
    if (trigger_a || trigger_b) {
        return a->body != nullptr || b->body != nullptr;
    }
    return is_dynamic(a) || is_dynamic(b);
}

// Flushes first, as a pending rebuild could replace the body right after the pointer was handed
// out.
btRigidBody* PhysicsScene::bullet_body(BodyRecord* record) {
    flush();
    return record->body.get();
}

// Moves everything at or below the root. Solid colliders travel inside their body's compound, so
// only those with a living entry of their own are moved separately.
void PhysicsScene::teleport(SceneObject& root) {
    flush();
    for (auto& b : bodies_) {
        if (is_under(&b->component->object(), root) && b->body != nullptr) {
            objects_.teleport(*b);
        }
    }
    for (auto& c : colliders_) {
        if (c->entry.alive && is_under(&c->component->object(), root)) {
            objects_.teleport(*c);
        }
    }
}

void PhysicsScene::set_gravity(Vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(bt(gravity));
    // Each Bullet body holds its own gravity, so the new value is also given to the bodies that
    // use it.
    for (auto& b : bodies_) {
        if (b->body != nullptr && b->use_gravity) {
            b->body->setGravity(bt(gravity));
        }
    }
}

// Both masks are changed so that the answer is the same in either order: for layers 3 and 8, mask
// 3 gets bit 8 (0x100) and mask 8 gets bit 3 (0x8). Layers must be from 0 to 31, as they are used
// directly as shift and index.
void PhysicsScene::set_layers_collide(int a, int b, bool collide) {
    const auto bit_a = std::uint32_t{1} << a;
    const auto bit_b = std::uint32_t{1} << b;
    if (collide) {
        layer_masks_[a] |= bit_b;
        layer_masks_[b] |= bit_a;
    } else {
        layer_masks_[a] &= ~bit_b;
        layer_masks_[b] &= ~bit_a;
    }
    // Pairs are filtered when they form; re-adding makes every object form them again.
    for (auto& body : bodies_) {
        objects_.readd(body->entry);
    }
    for (auto& c : colliders_) {
        objects_.readd(c->entry);
    }
}

std::optional<RaycastHit> PhysicsScene::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t layer_mask,
                                                const BodyRecord* ignore) {
    flush();
    const Vec3 d = direction.normalized();
    // Written as a negation so that a NaN distance is refused too; a direction without length
    // gives no hit.
    if (!(max_distance > 0.0f) || d.length() == 0.0f) {
        return std::nullopt;
    }
    const btVector3 from = bt(origin);
    const btVector3 to = bt(origin + d * max_distance);
    SolidRayCallback callback(from, to, [layer_mask, ignore](const Entry& e) {
        // The shift binds tighter than the mask: 0x5 with layer 2 gives 1 and passes. Ignoring a
        // body skips every entry that belongs to it.
        return (layer_mask >> e.layer & 1u) != 0 && (ignore == nullptr || e.body != ignore);
    });
    callback.cast(*world_);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const Entry* e = entry_of(callback.m_collisionObject);
    RaycastHit hit;
    hit.object = e->object.get();
    if (e->kind == EntryKind::kBody) {
        const auto& children = e->body->children;
        // A body is one Bullet object, so the child index of the hit picks the collider; this
        // relies on the children being listed in the compound's order. An index outside the list
        // leaves the collider unset while the object is still reported.
        if (callback.child >= 0 && static_cast<std::size_t>(callback.child) < children.size()) {
            hit.collider = children[static_cast<std::size_t>(callback.child)]->component;
        }
    } else {
        hit.collider = e->collider->component;
    }
    hit.point = vec(callback.m_hitPointWorld);
    hit.normal = vec(callback.m_hitNormalWorld.normalized());
    // The fraction runs along the whole ray, and the direction has unit length: 0.25 of a 40 metre
    // ray is 10 metres.
    hit.distance = callback.m_closestHitFraction * max_distance;
    return hit;
}

}  // namespace platform::detail
