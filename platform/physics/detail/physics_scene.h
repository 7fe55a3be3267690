#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// The Bullet side of PhysicsWorld: records for the physics components, which colliders and wheels
// belong to which body, and the Bullet world they are stepped in. Their Bullet objects are built
// and kept in step by BulletObjects, wheels by RaycastVehicle, contacts by ContactDispatch.
// Internal to platform/physics; nothing outside it includes this header.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/bullet_conversions.h"
#include "platform/physics/detail/bullet_objects.h"
#include "platform/physics/detail/contact_dispatch.h"
#include "platform/physics/detail/contact_tracker.h"
#include "platform/physics/detail/vehicle_raycaster.h"
#include "platform/physics/physics_world.h"

namespace platform {

class Engine;
class Rigidbody;
class SceneObject;
class WheelCollider;
enum class ForceMode;

namespace detail {

struct BodyRecord;
struct ColliderRecord;

enum class EntryKind { kBody, kStatic, kTrigger };

// One Bullet collision object as contacts see it: a body (all its solid colliders), a static
// collider or a trigger.
struct Entry {
    ContactId serial = 0;  // order of entering the world; pairs are sorted by it
    EntryKind kind = EntryKind::kStatic;
    Handle<SceneObject> object;
    int layer = 0;
    bool alive = false;          // in the world
    BodyRecord* body = nullptr;  // the body itself, or the body a trigger rides on
    ColliderRecord* collider = nullptr;
};

// The entry a Bullet collision object or broadphase proxy stands for.
inline Entry* entry_of(const btCollisionObject* object) {
    return object != nullptr ? static_cast<Entry*>(object->getUserPointer()) : nullptr;
}
inline Entry* entry_of(const btBroadphaseProxy* proxy) {
    return entry_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A layer out of range is layer 0.
inline int valid_layer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount ? layer : 0;
}

struct ColliderRecord {
    Collider* component = nullptr;
    Entry entry;                  // used while the collider stands alone (static or trigger)
    BodyRecord* owner = nullptr;  // the body it belongs to or rides on
    bool standalone = false;
    bool placed = false;  // assigned to a body or to the world

    ColliderShape shape_spec;
    Vec3 scale;
    bool trigger = false;
    std::string error;  // why it is left out, as last logged

    std::unique_ptr<btCollisionShape> shape;
    Vec3 shape_offset;  // of the Bullet shape's origin from the collider's centre
    std::vector<float> heights;
    std::vector<btScalar> mesh_vertices;
    std::vector<int> mesh_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionObject> object;  // standalone only
    Pose last_pose;
};

struct WheelRecord {
    WheelCollider* component = nullptr;
    BodyRecord* owner = nullptr;
    int index = -1;  // in the owner's vehicle
    bool reported_orphan = false;
};

struct BodyRecord {
    Rigidbody* component = nullptr;
    Entry entry;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> children;  // by child index of `shape`
    std::vector<WheelRecord*> wheels;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool needs_rebuild = true;
    bool in_world = false;
    bool vehicle_in_world = false;

    // As applied to Bullet.
    float mass = 0.0f;
    float drag = -1.0f;
    float angular_drag = -1.0f;
    float damping_step = 0.0f;
    bool use_gravity = true;
    bool kinematic = false;
    Vec3 center_of_mass;
    Vec3 com_offset;  // centre of mass in the object's axes, scaled
    bool reported_mass = false;

    Pose last_pose;  // of the object, as last read from or written to its transform
    // At the start of the latest step: contacts report the velocities they met.
    btVector3 step_linear{0, 0, 0};
    btVector3 step_angular{0, 0, 0};
};

class PhysicsScene {
public:
    explicit PhysicsScene(Engine& engine);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    ColliderRecord* add(Collider& collider);
    void remove(ColliderRecord* record);
    BodyRecord* add(Rigidbody& body);
    void remove(BodyRecord* record);
    WheelRecord* add(WheelCollider& wheel);
    void remove(WheelRecord* record);

    // Builds whatever was added or changed; queries call it so that a body enabled this frame
    // answers at once.
    void flush();
    void step(float seconds);
    void teleport(SceneObject& root);

    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 gravity);
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const { return (layer_masks_[a] >> b & 1u) != 0; }
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                      std::uint32_t layer_mask, const BodyRecord* ignore);
    int collision_object_count() const { return world_->getNumCollisionObjects(); }

    btRigidBody* bullet_body(BodyRecord* record);
    Vec3 com_offset(BodyRecord* record) { return record->com_offset; }

    // The overlap rule of the header, for the broadphase and for the contacts after a step.
    bool allowed(const Entry* a, const Entry* b) const;
    bool is_dynamic(const Entry* e) const;

private:
    static BodyRecord* find_body(const SceneObject& object);

    void detect_changes();
    void assign();
    void unplace(ColliderRecord& c);
    void sync_before_step(float seconds);
    void write_back(float seconds);
    void free_retired();

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    ContactDispatch contacts_;
    BulletObjects objects_;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint32_t layer_masks_[PhysicsWorld::kLayerCount];
    std::uint64_t next_serial_ = 1;
    bool assignment_dirty_ = false;
    float last_step_ = 0.02f;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<WheelRecord>> wheels_;
    std::vector<std::unique_ptr<BodyRecord>> retired_bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> retired_colliders_;
    std::vector<std::unique_ptr<WheelRecord>> retired_wheels_;

    // Every entry of a record not yet freed, by serial: contact events name entries by it.
    std::unordered_map<ContactId, Entry*> entries_;
};

}  // namespace detail
}  // namespace platform
