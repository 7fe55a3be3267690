/*
 * Runs a Bullet rigid-body world for the scene's components and keeps the two in agreement.
 * Components register records; flush turns changes of ownership into static objects, triggers and
 * compound-shaped bodies, and it runs before a step, a raycast or a teleport relies on them. A
 * step polls components for edits, flushes, copies transforms into the world, simulates once,
 * copies the results back and then turns contact manifolds into callbacks. Records removed
 * meanwhile are retired, not freed, so references held during dispatch stay usable until the next
 * step begins. Each Bullet object carries its record's Entry as user pointer, and the pair filter,
 * contact gathering and raycasts all decide from that Entry.
 */
#include "platform/physics/detail/physics_scene.h"

#include "platform/physics/detail/solid_ray_callback.h"
#include "platform/physics/detail/vehicle_raycaster.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

namespace platform::detail {

namespace {

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform bt(const Pose& p) {
    return btTransform(bt(p.rotation), bt(p.position));
}

Pose pose_of(const SceneObject& object) {
    return {object.transform().position(), object.transform().rotation()};
}

// Shape sizes use the magnitude of the scale, so a mirrored object (negative scale) still gets a
// box, sphere or capsule of positive size.
Vec3 abs_vec(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Out-of-range layers fall back to 0. Entries store only the result, so a layer can be used as a
// mask index or a shift count without a further check.
int valid_layer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount ? layer : 0;
}

// Walks up the parents from object. The root counts as being under itself, and a null object gives
// false.
bool is_under(const SceneObject* object, const SceneObject& root) {
    for (const SceneObject* o = object; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// Drag as a fraction of velocity lost per second, for a world that keeps (1 - damping)^step.
float damping_for(float drag, float step) {
    // Written as a negated comparison so that NaN also ends up here and gives no damping.
    if (!(drag > 0.0f) || !(step > 0.0f)) {
        return 0.0f;
    }
    const float keep = 1.0f - drag * step;
    // A drag that would take all the velocity within one step, such as drag 60 at a step of 0.02
    // (keep = -0.2), becomes full damping; pow would have no real result for a negative base.
    if (keep <= 0.0f) {
        return 1.0f;
    }
    // Inverts Bullet's per-step power so that one step keeps exactly 1 - drag * step. With drag 1
    // and step 0.02, keep is 0.98 and damping is 1 - 0.98^50, about 0.64; Bullet then applies
    // 0.36^0.02, which is 0.98 again.
    return 1.0f - std::pow(keep, 1.0f / step);
}

// Hands Bullet's broadphase the scene's own pair rules. Once installed it replaces Bullet's group
// and mask test, so the DefaultFilter and AllFilter arguments given when objects are added do not
// decide which pairs form.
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

constexpr float kWheelFrequency = 1.8f;     // Hz, for automatic springs
constexpr float kWheelDampingRatio = 0.4f;  // of critical, for automatic dampers

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

PhysicsScene::PhysicsScene(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      filter_(std::make_unique<OverlapFilter>(*this)) {
    // Every layer starts out colliding with every layer; set_layers_collide clears bits from here.
    for (std::uint32_t& mask : layer_masks_) {
        mask = 0xffffffffu;
    }
    world_->setGravity(bt(gravity_));
    // The pair cache keeps a raw pointer, so filter_ must live as long as the world uses it.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are moved by hand (sync_before_step), which updates their bounds.
    world_->setForceUpdateAllAabbs(false);
}

// Takes the objects out before the records that own them are destroyed, since the world holds only
// raw pointers to them. Retired records need no visit: their objects left the world when they were
// removed.
PhysicsScene::~PhysicsScene() {
    for (auto& b : bodies_) {
        remove_from_world(*b);
    }
    for (auto& c : colliders_) {
        if (c->object != nullptr && c->entry.alive) {
            world_->removeCollisionObject(c->object.get());
        }
    }
}

// --- Records -----------------------------------------------------------------------------------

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

// Detaches the collider at once but keeps its record in the retired list. A callback may remove a
// collider while deliver still holds a reference to its entry, so the memory has to outlast the
// dispatch; entry.alive tells the loops there to stop.
void PhysicsScene::remove(ColliderRecord* record) {
    unplace(*record);
    // The mesh shape refers to the triangle array, so the shape goes first.
    record->shape.reset();
    record->mesh.reset();
    record->component = nullptr;
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [&](const auto& c) { return c.get() == record; });
    if (it != colliders_.end()) {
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

// Ends the body's part in the world and lets its colliders be assigned anew: solids may join a
// body further up or become static, while triggers keep their world object. Needs
// record->component, which is cleared only near the end.
void PhysicsScene::remove(BodyRecord* record) {
    record->component->transform().end_step_poses();
    remove_from_world(*record);
    record->entry.alive = false;
    drop_pairs(record->entry);
    for (auto& c : colliders_) {
        if (c->owner != record) {
            continue;
        }
        if (c->standalone) {
            // A trigger that rode on the body stays in the world and is re-placed as static.
            c->owner = nullptr;
            c->entry.body = nullptr;
        }
        // Solids lose their compound with this body, so they count as unplaced and assign puts
        // them somewhere else. Standalone triggers are still in the world and stay placed.
        c->placed = c->standalone;
        c->owner = nullptr;
    }
    for (auto& w : wheels_) {
        if (w->owner == record) {
            w->owner = nullptr;
            // A negative index marks a wheel without a Bullet counterpart, and sync_before_step
            // and write_back skip it.
            w->index = -1;
        }
    }
    // Users go before what they use: the vehicle points at the raycaster and the body, and the
    // body points at the compound shape.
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

// Bullet's vehicle cannot give up a single wheel, and the stored indices are positions in its
// wheel array, so losing one wheel means rebuilding the whole owner.
void PhysicsScene::remove(WheelRecord* record) {
    if (record->owner != nullptr) {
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

// Frees what was removed since the last step began. Called first in step, when no dispatch loop is
// on the stack. The map entries go before the records, because they point into them.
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

// Logs an error once and stays quiet while the same text repeats, which matters because
// build_shape can be retried often. An empty error clears the memory, so a fault that returns
// after a good build is logged again.
void PhysicsScene::report(ColliderRecord& c, const std::string& error) {
    if (error == c.error) {
        return;
    }
    c.error = error;
    if (!error.empty() && c.component != nullptr) {
        engine_.log().write(c.component->type_name() + " on " + c.component->object().path() +
                            ": " + error);
    }
}

// --- Placing colliders on bodies and in the world ------------------------------------------------

BodyRecord* PhysicsScene::find_body(const SceneObject& object) {
    // The nearest ancestor wins, starting with the object itself. Bodies that are not simulated
    // are passed over, so their colliders go to a simulated body higher up or, if there is none,
    // become static.
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        for (Rigidbody* rb : o->get_components<Rigidbody>()) {
            if (rb->is_simulated()) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

// Brings the world in line with the set of registered components. Assignment comes first because
// it decides which bodies need a rebuild. Edits to values, such as a new size, are not looked for
// here; detect_changes does that once per step.
void PhysicsScene::flush() {
    if (assignment_dirty_) {
        assignment_dirty_ = false;
        assign();
    }
    for (auto& b : bodies_) {
        if (b->needs_rebuild) {
            rebuild(*b);
        }
    }
}

// Works out afresh which body owns each collider and wheel, touching only what changed. Colliders
// end up in one of two forms: solids become children of their body's compound, while triggers and
// bodiless colliders get a world object of their own.
void PhysicsScene::assign() {
    std::vector<std::vector<ColliderRecord*>> old_solids;
    std::vector<std::vector<WheelRecord*>> old_wheels;
    for (auto& b : bodies_) {
        // The old lists are kept for the comparison at the end, so a body whose members are the
        // same is not rebuilt.
        old_solids.push_back(std::move(b->solids));
        old_wheels.push_back(std::move(b->wheels));
        b->solids.clear();
        b->wheels.clear();
    }
    for (auto& record : colliders_) {
        ColliderRecord& c = *record;
        const bool terrain = c.shape_spec.kind == ColliderShape::Kind::kTerrain;
        // Terrain never joins a body, even below a Rigidbody; it is placed as a standalone object.
        BodyRecord* owner = terrain ? nullptr : find_body(c.component->object());
        const bool trigger = c.component->is_trigger;
        const bool standalone = trigger || owner == nullptr;
        if (c.placed && standalone == c.standalone && trigger == c.trigger) {
            if (!standalone) {
                if (owner != c.owner) {
                    // Unplacing takes the child out of the old body's compound and marks that body
                    // for a rebuild. It also clears placed and owner, which is why both are set
                    // again below.
                    unplace(c);
                    c.owner = owner;
                    c.placed = true;
                }
                owner->solids.push_back(&c);
            } else if (owner != c.owner) {
                c.owner = owner;
                // A trigger that changes body keeps its object and needs only a new identity:
                // entry.body stops it from pairing with its own body's solids, and readd makes the
                // pairs form again under the new owner.
                c.entry.body = owner;
                if (c.entry.alive) {
                    c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                (owner != nullptr
                                                     ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                     : btCollisionObject::CF_STATIC_OBJECT));
                    readd(c.entry);
                }
            }
            continue;
        }
        if (c.placed) {
            unplace(c);
        }
        c.owner = owner;
        c.standalone = standalone;
        c.trigger = trigger;
        c.placed = true;
        if (standalone) {
            c.entry.kind = trigger ? EntryKind::kTrigger : EntryKind::kStatic;
            // For a static collider this is null, which is how allowed and point_velocity know
            // that nothing moves it.
            c.entry.body = owner;
            add_standalone(c);
        } else {
            owner->solids.push_back(&c);
        }
    }
    for (auto& record : wheels_) {
        WheelRecord& w = *record;
        BodyRecord* owner = find_body(w.component->object());
        if (owner == nullptr) {
            // Logged once per spell without a body; finding one resets the flag.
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
        // Order counts in this comparison. It stays stable because colliders_ keeps the order of
        // registration, which is also the serial order that rebuild sorts by.
        if (b.solids != old_solids[i] || b.wheels != old_wheels[i]) {
            b.needs_rebuild = true;
        }
    }
}

// Undoes a placement of either kind and leaves the record ready for assign. The shape itself is
// kept, so a collider that only changes owner does not have to build it again.
void PhysicsScene::unplace(ColliderRecord& c) {
    if (c.standalone) {
        if (c.entry.alive) {
            remove_standalone(c);
        }
    } else if (c.owner != nullptr) {
        BodyRecord& b = *c.owner;
        // Taken out of the compound at once: the shape may be freed before the next rebuild.
        auto child = std::find(b.children.begin(), b.children.end(), &c);
        if (child != b.children.end() && b.shape != nullptr) {
            const auto index = static_cast<int>(child - b.children.begin());
            // Bullet fills the gap with the last child instead of shifting the rest, so children
            // does the same: removing index 1 of A, B, C leaves A, C. Raycasts turn a child index
            // into a collider through this list, so the two orders must match.
            b.shape->removeChildShapeByIndex(index);
            *child = b.children.back();
            b.children.pop_back();
        }
        b.solids.erase(std::remove(b.solids.begin(), b.solids.end(), &c), b.solids.end());
        b.needs_rebuild = true;
    }
    c.placed = false;
    c.owner = nullptr;
}

// Makes the Bullet shape from shape_spec and scale. On bad input it reports the reason, returns
// false and leaves shape null, so the collider is absent from the world until a later build
// succeeds. It also sets shape_offset, so collider_pose is right only after this has run.
bool PhysicsScene::build_shape(ColliderRecord& c) {
    c.shape.reset();
    c.mesh.reset();
    c.shape_offset = Vec3::zero();
    const ColliderShape& s = c.shape_spec;
    const Vec3 sc = abs_vec(c.scale);
    switch (s.kind) {
        case ColliderShape::Kind::kBox: {
            // Bullet takes half extents: size (2, 4, 2) at scale (1, 0.5, 1) gives half extents
            // (1, 1, 1).
            const Vec3 half = scale(s.size, sc) * 0.5f;
            if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
                report(c, "size must be positive on every axis");
                return false;
            }
            c.shape = std::make_unique<btBoxShape>(bt(half));
            break;
        }
        case ColliderShape::Kind::kSphere: {
            // A sphere cannot be stretched, so the largest axis scale sets its radius.
            const float r = s.radius * std::max({sc.x, sc.y, sc.z});
            if (!(r > 0.0f)) {
                report(c, "radius must be positive, found " + std::to_string(s.radius));
                return false;
            }
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Kind::kCapsule: {
            if (s.axis < 0 || s.axis > 2) {
                report(c,
                       "direction must be 0 (x), 1 (y) or 2 (z), found " + std::to_string(s.axis));
                return false;
            }
            const float axes[3] = {sc.x, sc.y, sc.z};
            // The two axes across the capsule are found by wrapping round: for axis 1 they are 2
            // and 0. The larger of their scales is used, as the cross-section has to stay round.
            const float r = s.radius * std::max(axes[(s.axis + 1) % 3], axes[(s.axis + 2) % 3]);
            if (!(r > 0.0f)) {
                report(c, "radius must be positive, found " + std::to_string(s.radius));
                return false;
            }
            // Bullet wants the length between the cap centres, not the full height. Height 2 with
            // radius 0.5 leaves 1; a height below the diameter is clamped to 0, which makes the
            // capsule a sphere.
            const float straight = std::max(0.0f, s.height * axes[s.axis] - 2.0f * r);
            if (s.axis == 0) {
                c.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            } else if (s.axis == 1) {
                c.shape = std::make_unique<btCapsuleShape>(r, straight);
            } else {
                c.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            }
            break;
        }
        case ColliderShape::Kind::kTerrain: {
            const auto* terrain = dynamic_cast<const TerrainCollider*>(c.component);
            if (terrain == nullptr) {
                report(c, "a terrain shape needs a TerrainCollider");
                return false;
            }
            if (Status valid = terrain->validate(); !valid) {
                report(c, valid.error());
                return false;
            }
            if (terrain->is_height_field()) {
                const float height_scale = terrain->size.y * sc.y;
                // Bullet reads the heights through the pointer it is given and makes no copy, so
                // they are stored in the record and must not be resized while the shape exists.
                c.heights.resize(terrain->heights.size());
                float low = 0.0f;
                float high = 0.0f;
                for (std::size_t i = 0; i < c.heights.size(); ++i) {
                    c.heights[i] = terrain->heights[i] * height_scale;
                    // The first sample starts the range, so a field lying wholly above or below
                    // zero gets its true bounds.
                    low = i == 0 ? c.heights[i] : std::min(low, c.heights[i]);
                    high = i == 0 ? c.heights[i] : std::max(high, c.heights[i]);
                }
                auto field = std::make_unique<btHeightfieldTerrainShape>(
                    terrain->columns, terrain->rows, c.heights.data(), low, high, 1, false);
                // A row of n samples spans n - 1 cells: 5 columns across 100 units are 25 apart.
                // The y scale is 1 because the heights were already scaled above.
                field->setLocalScaling(btVector3(
                    terrain->size.x * sc.x / static_cast<float>(terrain->columns - 1), 1.0f,
                    terrain->size.z * sc.z / static_cast<float>(terrain->rows - 1)));
                // Bullet centres the field on the middle of its height range.
                c.shape_offset = {0.0f, 0.5f * (low + high), 0.0f};
                c.shape = std::move(field);
            } else {
                c.mesh_vertices.clear();
                c.mesh_vertices.reserve(terrain->vertices.size() * 3);
                for (Vec3 v : terrain->vertices) {
                    // The signed scale is used here, unlike for the simple shapes, so a mirrored
                    // mesh really is mirrored.
                    const Vec3 scaled = scale(v, c.scale);
                    c.mesh_vertices.insert(c.mesh_vertices.end(), {scaled.x, scaled.y, scaled.z});
                }
                c.mesh_indices = terrain->triangles;
                // The array only refers to the index and vertex vectors, so both are filled before
                // this and kept in the record. Strides are in bytes, three values to a triangle or
                // vertex.
                c.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(terrain->vertices.size()),
                    c.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
            }
            break;
        }
    }
    report(c, "");
    return true;
}

// Puts a static collider or a trigger into the world under its own object. A failed build leaves
// it out with entry.alive false. The object is reused when the collider comes back, so it must not
// be in the world already when this is called.
void PhysicsScene::add_standalone(ColliderRecord& c) {
    if (c.shape == nullptr && !build_shape(c)) {
        return;
    }
    if (c.object == nullptr) {
        c.object = std::make_unique<btCollisionObject>();
    }
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.entry);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) {
        // A trigger detects overlaps without pushing. One that rides on a body is flagged
        // kinematic because it moves with that body.
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (c.owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                    : btCollisionObject::CF_STATIC_OBJECT);
    }
    c.object->setCollisionFlags(flags);
    // Taken after the shape is built, since a height field's offset comes from build_shape.
    // sync_before_step compares against this pose to notice moves.
    c.last_pose = collider_pose(c);
    c.object->setWorldTransform(bt(c.last_pose));
    c.object->setInterpolationWorldTransform(bt(c.last_pose));
    c.entry.layer = valid_layer(c.component->object().layer());
    world_->addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    // Triggers stay awake so that sleeping bodies inside them keep reporting; solid static
    // objects sleep so that resting bodies cost nothing.
    c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.entry.alive = true;
}

void PhysicsScene::remove_standalone(ColliderRecord& c) {
    if (c.object != nullptr) {
        world_->removeCollisionObject(c.object.get());
    }
    c.entry.alive = false;
    drop_pairs(c.entry);
}

// Takes an object out and puts it back so that its broadphase pairs pass through the filter again,
// as is needed after a change of layer, mask or owner. The entry stays alive and its contacts are
// not dropped. A dynamic body is woken by this, through add_to_world.
void PhysicsScene::readd(Entry& e) {
    if (e.kind == EntryKind::kBody) {
        BodyRecord& b = *e.body;
        if (b.in_world) {
            remove_from_world(b);
            add_to_world(b);
        }
        return;
    }
    ColliderRecord& c = *e.collider;
    if (c.object != nullptr && e.alive) {
        world_->removeCollisionObject(c.object.get());
        world_->addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
        c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
}

// --- Bodies ------------------------------------------------------------------------------------

Pose PhysicsScene::collider_pose(const ColliderRecord& c) const {
    // World pose of the shape's origin. The centre is scaled first and then turned with the
    // object, and shape_offset goes with it: at scale 2, a centre of (0, 1, 0) lies 2 units along
    // the object's own up axis.
    Pose p = pose_of(c.component->object());
    p.position += p.rotation * (scale(c.component->center, c.scale) + c.shape_offset);
    return p;
}

Pose PhysicsScene::body_frame(const BodyRecord& b) const {
    // Bullet places a body's origin at its centre of mass, so the object's position is shifted by
    // the scaled offset turned into world space. write_back subtracts the same offset.
    Pose p = pose_of(b.component->object());
    p.position += p.rotation * b.com_offset;
    return p;
}

// May be called on a body that is already out. entry.alive is left alone, because most callers put
// the body straight back.
void PhysicsScene::remove_from_world(BodyRecord& b) {
    b.vehicle_in_world = false;
    if (b.in_world) {
        world_->removeRigidBody(b.body.get());
        b.in_world = false;
    }
}

// Expects the body to be out of the world and its settings, pose and vehicle to be ready.
void PhysicsScene::add_to_world(BodyRecord& b) {
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    b.in_world = true;
    b.entry.alive = true;
    if (b.kinematic || b.vehicle != nullptr) {
        // A kinematic body must stay awake to follow its transform; a vehicle's body must stay
        // awake because its wheels push it without waking it.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
    }
    // A kinematic body keeps its vehicle, but the wheels must not push it, so updateVehicle is
    // skipped for it.
    b.vehicle_in_world = b.vehicle != nullptr && !b.kinematic;
}

// Builds the compound, the settings and the vehicle again around the same btRigidBody, so pointers
// to that body stay valid. Velocity is carried across: adding a collider to a moving body does not
// stop it.
void PhysicsScene::rebuild(BodyRecord& b) {
    b.needs_rebuild = false;
    Vec3 linear;
    Vec3 angular;
    if (b.body != nullptr) {
        linear = vec(b.body->getLinearVelocity());
        angular = vec(b.body->getAngularVelocity());
    }
    remove_from_world(b);
    // The vehicle is dropped before apply_body_settings runs. That method asks for a rebuild when
    // the mass changes under a vehicle, and with none present this rebuild cannot ask for another.
    b.vehicle.reset();
    b.raycaster.reset();

    const Rigidbody& rb = *b.component;
    b.center_of_mass = rb.center_of_mass;
    b.com_offset = scale(rb.center_of_mass, rb.transform().lossy_scale());
    const Pose frame = body_frame(b);
    const Quat to_local = frame.rotation.inverse();

    auto shape = std::make_unique<btCompoundShape>(false);
    b.children.clear();
    // Children are ordered by serial, so the same set of colliders gives the same compound each
    // time.
    std::sort(b.solids.begin(), b.solids.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) {
                  return x->entry.serial < y->entry.serial;
              });
    for (ColliderRecord* c : b.solids) {
        if (c->shape == nullptr && !build_shape(*c)) {
            // A collider whose shape cannot be built is left out of children as well, which keeps
            // child indices and the list in step.
            continue;
        }
        const Pose child = collider_pose(*c);
        // Each child is stored relative to the centre of mass, not to the object. With the centre
        // of mass at (0, -1, 0), a collider at the object's origin gets the local position (0, 1,
        // 0).
        const Pose local{to_local * (child.position - frame.position),
                         (to_local * child.rotation).normalized()};
        shape->addChildShape(bt(local), c->shape.get());
        b.children.push_back(c);
    }
    if (b.body == nullptr) {
        // The mass of 1 is a placeholder until apply_body_settings sets the real one. No motion
        // state is given, because poses are copied by hand before and after the step.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.entry);
    } else {
        b.body->setCollisionShape(shape.get());
    }
    // The old compound is freed here, after the body has been pointed at the new one.
    b.shape = std::move(shape);
    b.entry.layer = valid_layer(rb.object().layer());

    b.drag = -1.0f;  // forces the settings below to be applied
    b.kinematic = rb.is_kinematic;
    apply_body_settings(b, last_step_);
    if (b.kinematic) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b.body->setCollisionFlags(b.body->getCollisionFlags() &
                                  ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    b.body->setWorldTransform(bt(frame));
    b.body->setInterpolationWorldTransform(bt(frame));
    b.body->setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : bt(linear));
    b.body->setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : bt(angular));
    b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
    b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());
    b.last_pose = pose_of(rb.object());
    build_vehicle(b);
    add_to_world(b);
}

// Copies mass, drag and gravity from the component, doing the costly parts only when a value
// differs from the last one applied. A negative b.drag forces mass, inertia and damping to be set
// even if the component did not change.
void PhysicsScene::apply_body_settings(BodyRecord& b, float seconds) {
    const Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    // Catches zero, negative, NaN and infinite mass. The log is written once until a usable mass
    // is seen, while the simulation goes on with 1.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        if (!b.reported_mass) {
            b.reported_mass = true;
            engine_.log().write("Rigidbody on " + rb.object().path() +
                                ": mass must be positive, found " + std::to_string(rb.mass) +
                                "; using 1");
        }
        mass = 1.0f;
    } else {
        b.reported_mass = false;
    }
    const bool mass_changed = mass != b.mass;
    if (mass_changed || b.drag < 0.0f) {
        b.mass = mass;
        if (b.kinematic) {
            // Bullet treats zero mass as immovable, so contacts cannot push a kinematic body.
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.shape->getNumChildShapes() > 0) {
                b.shape->calculateLocalInertia(mass, inertia);
            } else {
                // Without colliders there is no shape to take inertia from, so the body turns like
                // a solid unit cube: mass * (1 + 1) / 12 on each axis, or 0.5 for a mass of 3.
                inertia = btVector3(mass, mass, mass) / 6.0f;
            }
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        if (mass_changed && !b.wheels.empty() && b.vehicle != nullptr) {
            b.needs_rebuild = true;  // automatic springs follow the mass
        }
    }
    // The step length is part of the test because damping_for depends on it; the same drag needs
    // another damping value when the step changes.
    if (rb.drag != b.drag || rb.angular_drag != b.angular_drag || seconds != b.damping_step) {
        b.drag = rb.drag;
        b.angular_drag = rb.angular_drag;
        b.damping_step = seconds;
        body.setDamping(damping_for(rb.drag, seconds), damping_for(rb.angular_drag, seconds));
    }
    b.use_gravity = rb.use_gravity;
    if (rb.use_gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(bt(gravity_));
    } else {
        // Clearing the gravity is not enough: adding a body to the world gives it the world's
        // gravity unless this flag is set.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Switches between simulated and transform-driven motion. The body leaves the world first because
// Bullet sorts it by its static or kinematic state when it is added.
void PhysicsScene::set_kinematic(BodyRecord& b, bool kinematic) {
    remove_from_world(b);
    b.kinematic = kinematic;
    btRigidBody& body = *b.body;
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Both values are made stale so that mass, inertia and damping are applied again. For a body
    // with wheels this also asks for a rebuild, which sync_before_step carries out right
    // afterwards.
    b.drag = -1.0f;
    b.mass = 0.0f;
    apply_body_settings(b, last_step_);
    // The body stays where it is and starts (or stops) from rest.
    const Pose frame = body_frame(b);
    body.setWorldTransform(bt(frame));
    body.setInterpolationWorldTransform(bt(frame));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.last_pose = pose_of(b.component->object());
    add_to_world(b);
}

// Creates one Bullet wheel for each record in b.wheels and stores its index for later calls. It
// needs b.mass, so it runs after apply_body_settings.
void PhysicsScene::build_vehicle(BodyRecord& b) {
    for (WheelRecord* w : b.wheels) {
        w->index = -1;
    }
    if (b.wheels.empty()) {
        return;
    }
    b.raycaster = std::make_unique<VehicleRaycaster>(*this, *world_, b.entry);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    // Axis numbers for right, up and forward: x, y and z. The down direction and the axle along
    // negative x given to addWheel follow from this choice.
    b.vehicle->setCoordinateSystem(0, 1, 2);
    const Pose frame = body_frame(b);
    const Quat to_local = frame.rotation.inverse();
    const float count = static_cast<float>(b.wheels.size());
    const float omega = 2.0f * std::numbers::pi_v<float> * kWheelFrequency;
    int index = 0;
    for (WheelRecord* w : b.wheels) {
        const WheelCollider& wc = *w->component;
        const Transform& t = wc.transform();
        const Vec3 mount = t.position() + t.rotation() * scale(wc.center, t.lossy_scale());
        const Vec3 local = to_local * (mount - frame.position);
        // A floor on the radius keeps the torque divisions in sync_before_step finite; the same
        // floor is used there.
        const float radius = std::max(wc.radius, 0.01f);
        const float rest = std::max(wc.suspension_distance, 0.0f);
        // Wheels ahead of the centre of mass (positive local z) are marked as front wheels.
        btWheelInfo& info = b.vehicle->addWheel(bt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                rest, radius, tuning, local.z > 0.0f);
        // The vehicle's spring and damper act per kilogram of the whole body.
        const float stiffness = wc.spring > 0.0f ? wc.spring / b.mass : omega * omega / count;
        // With automatic springs the root equals omega / count, each wheel's share of the critical
        // damping. Four wheels at stiffness 32 give 2 * 0.4 * sqrt(8), about 2.26 each.
        const float damping = wc.damper > 0.0f
                                  ? wc.damper / b.mass
                                  : 2.0f * kWheelDampingRatio * std::sqrt(stiffness / count);
        info.m_suspensionStiffness = stiffness;
        info.m_wheelsDampingCompression = damping;
        info.m_wheelsDampingRelaxation = damping;
        info.m_frictionSlip = wc.friction;
        info.m_rollInfluence = wc.roll_influence;
        // Bullet wants this in centimetres: 0.3 becomes 30.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        // Caps one wheel's push at twenty times the body's weight under standard gravity, whatever
        // gravity_ is. For 1000 kg that is 196200 N.
        info.m_maxSuspensionForce = b.mass * 9.81f * 20.0f;
        w->index = index++;
    }
    b.vehicle->resetSuspension();
}

// --- The step ----------------------------------------------------------------------------------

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
            // A standalone collider is swapped on the spot under the same entry and serial. Its
            // pairs are dropped only if the new shape cannot be built. This is also where a
            // collider that failed before gets another try once its size or scale changes.
            if (c.placed && c.standalone) {
                if (c.entry.alive) {
                    world_->removeCollisionObject(c.object.get());
                    c.entry.alive = false;
                }
                c.shape.reset();
                if (build_shape(c)) {
                    add_standalone(c);
                } else {
                    drop_pairs(c.entry);
                }
            } else if (c.placed && c.owner != nullptr) {
                // The compound still points at the old shape, so the collider is unplaced before
                // the shape is freed. The next assign puts it back and rebuild makes the new
                // shape.
                unplace(c);
                c.shape.reset();
                assignment_dirty_ = true;
            }
        }
        if (c.entry.alive) {
            const int layer = valid_layer(component.object().layer());
            if (layer != c.entry.layer) {
                c.entry.layer = layer;
                readd(c.entry);
            }
        }
    }
    for (auto& record : bodies_) {
        BodyRecord& b = *record;
        if (b.body == nullptr) {
            continue;
        }
        const Rigidbody& rb = *b.component;
        // The compound's children and the wheel mounts are all relative to the centre of mass, so
        // moving it means a full rebuild.
        if (!(rb.center_of_mass == b.center_of_mass)) {
            b.needs_rebuild = true;
        }
        const int layer = valid_layer(rb.object().layer());
        if (layer != b.entry.layer) {
            b.entry.layer = layer;
            readd(b.entry);
        }
    }
}

// Pushes component state into Bullet just before the step. Bodies come first, then standalone
// colliders, and the vehicles last, because their wheel rays must meet the world in its new
// positions.
void PhysicsScene::sync_before_step(float seconds) {
    for (auto& record : bodies_) {
        BodyRecord& b = *record;
        const Rigidbody& rb = *b.component;
        if (rb.is_kinematic != b.kinematic) {
            set_kinematic(b, rb.is_kinematic);
        }
        apply_body_settings(b, seconds);
        // Handled here as well as in flush, because the settings call above can ask for a rebuild
        // when the mass changes under a vehicle.
        if (b.needs_rebuild) {
            rebuild(b);
        }
        btRigidBody& body = *b.body;
        const Pose now = pose_of(rb.object());
        if (b.kinematic) {
            // The world derives the body's velocity from this move.
            body.setWorldTransform(bt(body_frame(b)));
            b.last_pose = now;
        } else if (!(now == b.last_pose)) {
            const btTransform frame = bt(body_frame(b));
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
            body.activate(true);
            // A moved body needs its bounds refreshed, or wheel rays cast before the step would
            // look for it in its old place.
            world_->updateSingleAabb(&body);
            b.last_pose = now;
            if (rb.interpolate) {
                // Moved by code: drawn from here, not swept across from the last step.
                b.component->transform().begin_step_poses();
            }
        }
        if (b.vehicle != nullptr) {
            for (WheelRecord* w : b.wheels) {
                if (w->index < 0) {
                    continue;
                }
                const WheelCollider& wc = *w->component;
                const float radius = std::max(wc.radius, 0.01f);
                if (wc.brake_torque > 0.0f) {
                    // Bullet ignores the brake while an engine force is set, so braking clears the
                    // force and takes priority over the motor.
                    b.vehicle->applyEngineForce(0.0f, w->index);
                    // The brake is an impulse per step while the engine takes a force, hence the
                    // extra factor. A torque of 300 at radius 0.3 is 1000 N; over 0.02 s the brake
                    // impulse is 20.
                    b.vehicle->setBrake(wc.brake_torque / radius * seconds, w->index);
                } else {
                    b.vehicle->applyEngineForce(wc.motor_torque / radius, w->index);
                    b.vehicle->setBrake(0.0f, w->index);
                }
                b.vehicle->setSteeringValue(wc.steer_angle * kDegToRad, w->index);
            }
        }
    }
    for (auto& record : colliders_) {
        ColliderRecord& c = *record;
        if (!c.entry.alive) {
            continue;
        }
        // Covers a trigger riding on a body too: its pose follows from the transform that
        // write_back set, so it sits where its body was when the last step ended.
        const Pose pose = collider_pose(c);
        if (!(pose == c.last_pose)) {
            c.object->setWorldTransform(bt(pose));
            c.object->setInterpolationWorldTransform(bt(pose));
            world_->updateSingleAabb(c.object.get());
            c.last_pose = pose;
        }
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

// Copies the results back to the components. Its only change to a dynamic body's transform is the
// pose the step produced, which is then kept in last_pose so that the next step does not mistake
// it for a move by code.
void PhysicsScene::write_back(float seconds) {
    for (auto& record : bodies_) {
        BodyRecord& b = *record;
        btRigidBody& body = *b.body;
        // Sleeping bodies have not moved, and a kinematic body's transform is the source, so
        // neither is written.
        if (!b.kinematic && body.isActive()) {
            const btTransform& t = body.getWorldTransform();
            const Quat rotation = quat(t.getRotation());
            Transform& transform = b.component->transform();
            transform.set_position(vec(t.getOrigin()) - rotation * b.com_offset);
            transform.set_rotation(rotation);
            // Read back from the transform instead of reusing the values just set, so that
            // rounding in the hierarchy cannot look like a move.
            b.last_pose = pose_of(b.component->object());
        }
        Transform& transform = b.component->transform();
        if (b.kinematic || !b.component->interpolate) {
            transform.end_step_poses();
        } else {
            // Every step, asleep or not, so that a body at rest is drawn at rest.
            transform.push_step_pose();
        }
        if (b.vehicle == nullptr) {
            continue;
        }
        const Quat body_rotation = quat(body.getWorldTransform().getRotation());
        for (WheelRecord* w : b.wheels) {
            if (w->index < 0) {
                continue;
            }
            WheelCollider& wc = *w->component;
            const btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
            // Read before updateWheelTransform, which clears the contact.
            wc.grounded_ = info.m_raycastInfo.m_isInContact;
            wc.ground_point_ = vec(info.m_raycastInfo.m_contactPointWS);
            // Converts radians per step to turns per minute: 0.2 rad in 0.02 s is 10 rad/s, or
            // about 95.5 rpm.
            wc.rpm_ = b.kinematic ? 0.0f
                                  : info.m_deltaRotation / seconds * 60.0f /
                                        (2.0f * std::numbers::pi_v<float>);
            b.vehicle->updateWheelTransform(w->index, false);
            wc.wheel_position_ = vec(b.vehicle->getWheelTransformWS(w->index).getOrigin());
            wc.wheel_rotation_ = body_rotation * Quat::angle_axis(wc.steer_angle, Vec3::up()) *
                                 Quat::angle_axis(info.m_rotation * kRadToDeg, Vec3::right());
        }
    }
}

// Advances the world by one step. Callbacks come last, when transforms and wheel results are up to
// date, so they may change the scene freely; their effects reach Bullet through later flushes.
void PhysicsScene::step(float seconds) {
    free_retired();
    last_step_ = seconds;
    detect_changes();
    flush();
    sync_before_step(seconds);
    // The velocities are saved before the solver removes the closing speed, so a callback can
    // learn how hard two bodies met. After the step, a body that landed without a bounce would
    // show about zero.
    for (auto& b : bodies_) {
        b->step_linear = b->body->getLinearVelocity();
        b->step_angular = b->body->getAngularVelocity();
    }
    // With zero substeps Bullet takes one step of exactly the given length and keeps no leftover
    // time.
    world_->stepSimulation(seconds, 0, seconds);
    write_back(seconds);

    gather();
    dispatch(contacts_.finish_step());
}

// --- Contacts ----------------------------------------------------------------------------------

bool PhysicsScene::is_dynamic(const Entry* e) const {
    return e->kind == EntryKind::kBody && e->body != nullptr && !e->body->kinematic;
}

// The single rule for which pairs matter, used by the broadphase and again by gather. Both entries
// must exist and their layers must collide. Parts of one body never meet, two triggers ignore each
// other, a trigger needs a body on at least one side, and solids need a dynamic body among them.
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

// Reduces each touching manifold to one contact and hands it to contacts_. The pair is checked
// again here because a manifold can outlast the state in which it was formed.
void PhysicsScene::gather() {
    const int count = dispatcher_->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        Entry* e0 = entry_of(manifold->getBody0());
        Entry* e1 = entry_of(manifold->getBody1());
        if (e0 == nullptr || e1 == nullptr || !e0->alive || !e1->alive || !allowed(e0, e1)) {
            continue;
        }
        int deepest = 0;
        // The smallest distance is the deepest point, as overlap counts as negative. Of the
        // distances 0.01 and -0.03 the second wins and is passed on as a depth of 0.03.
        for (int p = 1; p < points; ++p) {
            if (manifold->getContactPoint(p).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const bool trigger = e0->kind == EntryKind::kTrigger || e1->kind == EntryKind::kTrigger;
        // The manifold's normal lies on its second body and points at its first.
        contacts_.add(e0->serial, e1->serial, trigger,
                      vec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                      vec(point.m_normalWorldOnB), -point.getDistance());
    }
}

void PhysicsScene::drop_pairs(const Entry& e) {
    contacts_.drop(e.serial);
}

// Velocity of the body at a world point, from the values saved before the step: linear plus
// angular cross arm. Spinning at 2 rad/s about y, a point 3 units along x moves at 6 along
// negative z. An entry without a body counts as still.
Vec3 PhysicsScene::point_velocity(const Entry& e, Vec3 point) const {
    if (e.body == nullptr || e.body->body == nullptr) {
        return Vec3::zero();
    }
    const BodyRecord& b = *e.body;
    const btVector3 arm = bt(point) - b.body->getCenterOfMassPosition();
    return vec(b.step_linear + b.step_angular.cross(arm));
}

// Delivers each event to both sides. Entries are looked up by serial for each event because an
// earlier callback may have removed either one.
void PhysicsScene::dispatch(const std::vector<ContactEvent>& events) {
    dispatching_ = true;
    for (const ContactEvent& event : events) {
        const auto found_a = entries_.find(event.pair.a);
        const auto found_b = entries_.find(event.pair.b);
        if (found_a == entries_.end() || found_b == entries_.end()) {
            continue;
        }
        Entry& a = *found_a->second;
        Entry& b = *found_b->second;
        if (!a.alive || !b.alive) {
            continue;
        }
        deliver(event, a, b, true);
        // The first receiver's callbacks may have removed either side, so this is checked again
        // before the second delivery. The references still hold because removed records are only
        // retired.
        if (!a.alive || !b.alive) {
            continue;
        }
        deliver(event, b, a, false);
    }
    dispatching_ = false;
}

// Calls the matching hook on every component of the receiving object. Hooks may destroy components
// or objects, so everything is held through handles and checked again before each call.
void PhysicsScene::deliver(const ContactEvent& event, Entry& receiver, Entry& other,
                           bool receiver_is_a) {
    SceneObject* object = receiver.object.get();
    if (object == nullptr || other.object.get() == nullptr || !object->active_in_hierarchy()) {
        return;
    }
    std::vector<Handle<Component>> targets;
    for (Component* c : object->get_components<Component>()) {
        targets.emplace_back(c);
    }
    Collision collision;
    collision.point = event.pair.point;
    // The normal is turned round for the second side, so each receiver sees it from its own point
    // of view. The relative velocity is likewise the receiver's minus the other's.
    collision.normal = receiver_is_a ? event.pair.normal : -event.pair.normal;
    collision.relative_velocity =
        point_velocity(receiver, event.pair.point) - point_velocity(other, event.pair.point);
    for (const Handle<Component>& target : targets) {
        Component* c = target.get();
        SceneObject* self = receiver.object.get();
        SceneObject* them = other.object.get();
        if (!receiver.alive || !other.alive || self == nullptr || them == nullptr ||
            !self->active_in_hierarchy()) {
            return;
        }
        // This component was destroyed by an earlier hook; the rest still get their call.
        if (c == nullptr) {
            continue;
        }
        collision.other = them;
        const char* hook = "";
        // An exception from one hook is reported under that hook's name and does not keep the
        // remaining components from being called.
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

// --- Queries and commands ----------------------------------------------------------------------

btRigidBody* PhysicsScene::bullet_body(BodyRecord* record) {
    // A newly added body has no Bullet object until a flush builds it. The record keeps ownership
    // of the returned pointer.
    flush();
    return record->body.get();
}

// Moves the bodies and standalone colliders under root to their transforms at once and brings the
// bodies to rest. Solids need no handling of their own, since they travel in their body's
// compound.
void PhysicsScene::teleport(SceneObject& root) {
    flush();
    for (auto& record : bodies_) {
        BodyRecord& b = *record;
        if (!is_under(&b.component->object(), root) || b.body == nullptr) {
            continue;
        }
        const btTransform frame = bt(body_frame(b));
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
        if (b.in_world) {
            b.body->activate(true);
            world_->updateSingleAabb(b.body.get());
        }
        // Recording the pose here keeps the next sync_before_step from treating the jump as a
        // second move.
        b.last_pose = pose_of(b.component->object());
        if (b.component->interpolate && !b.kinematic) {
            // Restarts interpolation at the new place, so the body is not drawn sweeping across
            // from the old one.
            b.component->transform().begin_step_poses();
        }
    }
    for (auto& record : colliders_) {
        ColliderRecord& c = *record;
        if (!c.entry.alive || !is_under(&c.component->object(), root)) {
            continue;
        }
        c.last_pose = collider_pose(c);
        c.object->setWorldTransform(bt(c.last_pose));
        c.object->setInterpolationWorldTransform(bt(c.last_pose));
        world_->updateSingleAabb(c.object.get());
    }
}

void PhysicsScene::set_gravity(Vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(bt(gravity));
    // Bullet's world passes new gravity on to awake bodies only, so this loop reaches the sleeping
    // ones too. It does not wake them.
    for (auto& b : bodies_) {
        if (b->body != nullptr && b->use_gravity) {
            b->body->setGravity(bt(gravity));
        }
    }
}

// Both indices must be valid layers, as they serve as shift counts and array subscripts. The masks
// are kept symmetric: for layers 2 and 5, bit 5 changes in mask 2 and bit 2 in mask 5, so the
// order of a pair does not matter.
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
        readd(body->entry);
    }
    for (auto& c : colliders_) {
        readd(c->entry);
    }
}

std::optional<RaycastHit> PhysicsScene::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t layer_mask,
                                                const BodyRecord* ignore) {
    // Lets the ray see colliders and bodies added or removed since the last step.
    flush();
    const Vec3 d = direction.normalized();
    // Rejects a zero, negative or NaN distance and a direction without length. The direction is
    // normalized first, so max_distance is in world units however long the given vector is.
    if (!(max_distance > 0.0f) || d.length() == 0.0f) {
        return std::nullopt;
    }
    const btVector3 from = bt(origin);
    const btVector3 to = bt(origin + d * max_distance);
    SolidRayCallback callback(from, to, [layer_mask, ignore](const Entry& e) {
        // The shift binds before the and, so this tests the bit of the entry's layer. Ignoring a
        // body also skips the triggers that ride on it, since their entries carry the same body.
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
        // Names the collider that was struck through the list kept parallel to the compound's
        // children. If the index does not fit, the hit still reports its object but sets no
        // collider.
        if (callback.child >= 0 && static_cast<std::size_t>(callback.child) < children.size()) {
            hit.collider = children[static_cast<std::size_t>(callback.child)]->component;
        }
    } else {
        hit.collider = e->collider->component;
    }
    hit.point = vec(callback.m_hitPointWorld);
    hit.normal = vec(callback.m_hitNormalWorld.normalized());
    // The hit fraction runs from 0 at the origin to 1 at the far end: 0.25 of a 40-unit ray is 10.
    hit.distance = callback.m_closestHitFraction * max_distance;
    return hit;
}

}  // namespace platform::detail
