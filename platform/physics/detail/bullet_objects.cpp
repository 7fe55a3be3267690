/*
 * Builds Bullet shapes, collision objects and rigid bodies from the scene's collider and body
 * records, and moves poses between them and the objects' transforms. Static colliders and triggers
 * stand alone in the world, while a body's solid colliders become children of one compound shape
 * whose origin is the centre of mass. Before a step, sync_before_step takes in changed settings
 * and poses; after it, write_back copies simulated poses out to the transforms. Both sides meet in
 * last_pose, the pose last agreed on, and a difference from it means that code moved the object.
 * Bullet holds raw pointers to shapes, so a shape may be freed only once nothing in the world uses
 * it.
 */
#include "platform/physics/detail/bullet_objects.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/detail/bullet_conversions.h"
#include "platform/physics/detail/contact_dispatch.h"
#include "platform/physics/detail/physics_scene.h"
#include "platform/physics/detail/raycast_vehicle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

namespace platform::detail {

namespace {

Pose pose_of(const SceneObject& object) {
    return {object.transform().position(), object.transform().rotation()};
}

// Sizes take the scale's magnitude, so that a mirrored object still gets positive extents.
Vec3 abs_vec(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Drag as a fraction of velocity lost per second, for a world that keeps (1 - damping)^step.
float damping_for(float drag, float step) {
    // Written as negated comparisons so that NaN also ends up with no damping.
    if (!(drag > 0.0f) || !(step > 0.0f)) {
        return 0.0f;
    }
    // With drag 0.5 and a step of 0.02, keep is 0.99 and the result is 1 - 0.99^50, about 0.395;
    // Bullet then keeps 0.605^0.02 = 0.99 of the velocity in each step, as asked.
    const float keep = 1.0f - drag * step;
    // Drag times step of 1 or more takes all the velocity in one step; a negative keep would also
    // make std::pow return NaN.
    if (keep <= 0.0f) {
        return 1.0f;
    }
    return 1.0f - std::pow(keep, 1.0f / step);
}

// World pose of the collider's shape. The centre is scaled here, but shape_offset is already in
// scaled units. build_shape sets that offset, so it has to run before this is called for a new
// shape.
Pose collider_pose(const ColliderRecord& c) {
    Pose p = pose_of(c.component->object());
    p.position += p.rotation * (scale(c.component->center, c.scale) + c.shape_offset);
    return p;
}

// World pose of the Bullet body, whose origin is the centre of mass and not the object's origin.
// com_offset is already scaled; write_back does the reverse.
Pose body_frame(const BodyRecord& b) {
    Pose p = pose_of(b.component->object());
    p.position += p.rotation * b.com_offset;
    return p;
}

}  // namespace

// Logs an error once, when it differs from the last one kept for this collider. An empty error
// marks success and clears the memory, so the same fault is logged again if it comes back later.
void BulletObjects::report(ColliderRecord& c, const std::string& error) {
    if (error == c.error) {
        return;
    }
    c.error = error;
    if (!error.empty() && c.component != nullptr) {
        engine_.log().write(c.component->type_name() + " on " + c.component->object().path() +
                            ": " + error);
    }
}

// Replaces the record's shape, and its offset and mesh where it has them, from shape_spec and
// scale. On failure it reports why, returns false and leaves the shape null. The old shape is
// freed at once, so an object using it must be out of the world first, as reshape_standalone
// ensures.
bool BulletObjects::build_shape(ColliderRecord& c) {
    c.shape.reset();
    c.mesh.reset();
    c.shape_offset = Vec3::zero();
    const ColliderShape& s = c.shape_spec;
    const Vec3 sc = abs_vec(c.scale);
    switch (s.kind) {
        case ColliderShape::Kind::kBox: {
            // Bullet takes half extents: size (2, 1, 4) at scale (1, -2, 1) gives (1, 1, 2).
            const Vec3 half = scale(s.size, sc) * 0.5f;
            if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
                report(c, "size must be positive on every axis");
                return false;
            }
            c.shape = std::make_unique<btBoxShape>(bt(half));
            break;
        }
        case ColliderShape::Kind::kSphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) becomes 1.5.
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
            // The radius follows the larger of the two axes across the capsule; for axis 1 the
            // indices come to 2 and 0, which are z and x.
            const float r = s.radius * std::max(axes[(s.axis + 1) % 3], axes[(s.axis + 2) % 3]);
            if (!(r > 0.0f)) {
                report(c, "radius must be positive, found " + std::to_string(s.radius));
                return false;
            }
            // Bullet measures a capsule between the centres of its caps. Height 2 with radius 0.5
            // leaves 1; a height below twice the radius leaves 0, which makes a sphere.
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
                // Bullet keeps a pointer to these heights instead of copying them, so they live in
                // the record and must not be resized while the shape exists.
                c.heights.resize(terrain->heights.size());
                float low = 0.0f;
                float high = 0.0f;
                for (std::size_t i = 0; i < c.heights.size(); ++i) {
                    c.heights[i] = terrain->heights[i] * height_scale;
                    // The first sample sets both ends, so that zero does not widen the range:
                    // heights from 3 to 7 give 3 and 7, and an offset of 5 below.
                    low = i == 0 ? c.heights[i] : std::min(low, c.heights[i]);
                    high = i == 0 ? c.heights[i] : std::max(high, c.heights[i]);
                }
                auto field = std::make_unique<btHeightfieldTerrainShape>(
                    terrain->columns, terrain->rows, c.heights.data(), low, high, 1, false);
                // Bullet spaces samples one unit apart, so x and z scale to the cell size: 100 m
                // over 101 columns is 1 m per cell. The heights are already scaled, hence 1 for y.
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
                    // Vertices take the signed scale, unlike the sizes above, so a negative scale
                    // mirrors the mesh.
                    const Vec3 scaled = scale(v, c.scale);
                    c.mesh_vertices.insert(c.mesh_vertices.end(), {scaled.x, scaled.y, scaled.z});
                }
                // The vertex array below refers to the record's own copies of indices and
                // vertices, so later edits to the component do not reach Bullet until the shape is
                // built again.
                c.mesh_indices = terrain->triangles;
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

// Puts a static collider or a trigger into the world, reusing its Bullet object if there is one. A
// shape that cannot be built leaves it out.
void BulletObjects::add_standalone(ColliderRecord& c) {
    if (c.shape == nullptr && !build_shape(c)) {
        return;
    }
    if (c.object == nullptr) {
        c.object = std::make_unique<btCollisionObject>();
    }
    c.object->setCollisionShape(c.shape.get());
    // Leads from a Bullet object back to its record; bodies set the same pointer to their own
    // entry.
    c.object->setUserPointer(&c.entry);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) {
        // Overlaps are detected but push nothing. A trigger owned by a body moves with it, so it
        // is kinematic; one without an owner is static.
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (c.owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                    : btCollisionObject::CF_STATIC_OBJECT);
    }
    c.object->setCollisionFlags(flags);
    c.last_pose = collider_pose(c);
    c.object->setWorldTransform(bt(c.last_pose));
    c.object->setInterpolationWorldTransform(bt(c.last_pose));
    c.entry.layer = valid_layer(c.component->object().layer());
    world_.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);
    // Triggers stay awake so that sleeping bodies inside them keep reporting; solid static
    // objects sleep so that resting bodies cost nothing.
    c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.entry.alive = true;
}

// The object is kept for add_standalone to use again. It is null if no shape was ever built, and
// the contacts are dropped in either case.
void BulletObjects::remove_standalone(ColliderRecord& c) {
    if (c.object != nullptr) {
        world_.removeCollisionObject(c.object.get());
    }
    c.entry.alive = false;
    contacts_.drop(c.entry);
}

// Takes the object out of the world before its shape is freed, then adds it again with the new
// one. Contacts survive a successful change; after a failed one the collider stays out and they
// are dropped.
void BulletObjects::reshape_standalone(ColliderRecord& c) {
    if (c.entry.alive) {
        world_.removeCollisionObject(c.object.get());
        c.entry.alive = false;
    }
    c.shape.reset();
    if (build_shape(c)) {
        add_standalone(c);
    } else {
        contacts_.drop(c.entry);
    }
}

// Removing and adding an object makes Bullet discard its cached pairs and find them afresh.
// Contact records are left alone, and an entry that is not in the world is not added.
void BulletObjects::readd(Entry& e) {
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
        world_.removeCollisionObject(c.object.get());
        world_.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
        c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
}

void BulletObjects::remove_child(BodyRecord& b, const ColliderRecord& c) {
    auto child = std::find(b.children.begin(), b.children.end(), &c);
    if (child != b.children.end() && b.shape != nullptr) {
        const auto index = static_cast<int>(child - b.children.begin());
        // Bullet fills the gap with the last child, and the list must do the same to keep its
        // indices matching: removing B from A, B, C, D leaves A, D, C in both.
        b.shape->removeChildShapeByIndex(index);
        *child = b.children.back();
        b.children.pop_back();
    }
}

void BulletObjects::remove_from_world(BodyRecord& b) {
    b.vehicle_in_world = false;
    if (b.in_world) {
        world_.removeRigidBody(b.body.get());
        b.in_world = false;
    }
}

void BulletObjects::add_to_world(BodyRecord& b) {
    world_.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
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
    // The vehicle counts as in the world only while its body is dynamic, since a kinematic body is
    // not moved by its wheels.
    b.vehicle_in_world = b.vehicle != nullptr && !b.kinematic;
}

// Assembles the body again from its solid colliders while keeping the btRigidBody itself, so that
// pointers to it stay valid and its velocities carry over. The body is out of the world while its
// shape, mass and flags change.
void BulletObjects::rebuild(BodyRecord& b, float step) {
    b.needs_rebuild = false;
    Vec3 linear;
    Vec3 angular;
    if (b.body != nullptr) {
        linear = vec(b.body->getLinearVelocity());
        angular = vec(b.body->getAngularVelocity());
    }
    remove_from_world(b);
    // With the vehicle gone, the mass check in apply_body_settings cannot ask for another rebuild
    // during this one.
    b.vehicle.reset();
    b.raycaster.reset();

    const Rigidbody& rb = *b.component;
    b.center_of_mass = rb.center_of_mass;
    b.com_offset = scale(rb.center_of_mass, rb.transform().lossy_scale());
    const Pose frame = body_frame(b);
    const Quat to_local = frame.rotation.inverse();

    auto shape = std::make_unique<btCompoundShape>(false);
    b.children.clear();
    // Sorting by serial makes the order of the compound's children independent of the order in
    // which the colliders were listed.
    std::sort(b.solids.begin(), b.solids.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) {
                  return x->entry.serial < y->entry.serial;
              });
    for (ColliderRecord* c : b.solids) {
        // A collider whose shape cannot be built is left out, and the body goes on with the rest.
        if (c->shape == nullptr && !build_shape(*c)) {
            continue;
        }
        const Pose child = collider_pose(*c);
        // Children are placed relative to the centre of mass: on an upright body, a collider 1.0
        // above the origin with the centre of mass at 0.3 sits at 0.7.
        const Pose local{to_local * (child.position - frame.position),
                         (to_local * child.rotation).normalized()};
        shape->addChildShape(bt(local), c->shape.get());
        b.children.push_back(c);
    }
    if (b.body == nullptr) {
        // The mass of 1 is a placeholder, which apply_body_settings replaces below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.entry);
    } else {
        // The body must point to the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(shape.get());
    }
    b.shape = std::move(shape);
    b.entry.layer = valid_layer(rb.object().layer());

    b.drag = -1.0f;  // forces the settings below to be applied
    // Set before the settings are applied, because they give a kinematic body zero mass.
    b.kinematic = rb.is_kinematic;
    apply_body_settings(b, step);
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
    // Must come before add_to_world, which looks at b.vehicle to decide whether the body may
    // sleep.
    RaycastVehicle::build(b, frame, scene_, world_);
    add_to_world(b);
}

// Brings the Bullet body in line with its component. Mass and damping are worked out again only
// when their inputs change; a negative b.drag forces both. Gravity is set on each call, so a
// change in the scene's gravity gets through.
void BulletObjects::apply_body_settings(BodyRecord& b, float seconds) {
    const Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    float mass = rb.mass;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        // Reported once, not on every step; a valid mass arms the report again.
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
            // Bullet treats zero mass as infinite, so forces and collisions do not move a
            // kinematic body.
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.shape->getNumChildShapes() > 0) {
                b.shape->calculateLocalInertia(mass, inertia);
            } else {
                // Without shapes, the body gets the inertia of a solid cube with 1 m sides, m * (1
                // + 1) / 12: a mass of 12 gives 2 about each axis. Zero inertia would stop it from
                // turning.
                inertia = btVector3(mass, mass, mass) / 6.0f;
            }
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        if (mass_changed && !b.wheels.empty() && b.vehicle != nullptr) {
            b.needs_rebuild = true;  // automatic springs follow the mass
        }
    }
    // The step counts as an input too, because damping_for depends on it.
    if (rb.drag != b.drag || rb.angular_drag != b.angular_drag || seconds != b.damping_step) {
        b.drag = rb.drag;
        b.angular_drag = rb.angular_drag;
        b.damping_step = seconds;
        body.setDamping(damping_for(rb.drag, seconds), damping_for(rb.angular_drag, seconds));
    }
    b.use_gravity = rb.use_gravity;
    if (rb.use_gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(bt(scene_.gravity()));
    } else {
        // Without this flag Bullet would give the body the world's gravity again whenever it is
        // added to the world.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Switches between simulated and code-driven movement. The body leaves the world and is added
// again so that Bullet registers it under its new flags.
void BulletObjects::set_kinematic(BodyRecord& b, bool kinematic, float step) {
    remove_from_world(b);
    b.kinematic = kinematic;
    btRigidBody& body = *b.body;
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    b.drag = -1.0f;
    // A valid mass is never zero, so this counts as a change of mass. For a vehicle with wheels it
    // also requests a rebuild, which sync_before_step carries out in the same call.
    b.mass = 0.0f;
    apply_body_settings(b, step);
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

// The order matters: switching to or from kinematic and applying settings can both request a
// rebuild, so that is checked after them. The pose comes last; a switch or rebuild has already
// stored the current one, so it is not mistaken for a move by code.
void BulletObjects::sync_before_step(BodyRecord& b, float seconds) {
    const Rigidbody& rb = *b.component;
    if (rb.is_kinematic != b.kinematic) {
        set_kinematic(b, rb.is_kinematic, seconds);
    }
    apply_body_settings(b, seconds);
    if (b.needs_rebuild) {
        rebuild(b, seconds);
    }
    btRigidBody& body = *b.body;
    const Pose now = pose_of(rb.object());
    if (b.kinematic) {
        // The world derives the body's velocity from this move.
        body.setWorldTransform(bt(body_frame(b)));
        b.last_pose = now;
    } else if (!(now == b.last_pose)) {
        // The object was moved since the last step, so the body follows and wakes. Its velocity is
        // kept, whereas teleport clears it.
        const btTransform frame = bt(body_frame(b));
        body.setWorldTransform(frame);
        body.setInterpolationWorldTransform(frame);
        body.activate(true);
        world_.updateSingleAabb(&body);
        b.last_pose = now;
        if (rb.interpolate) {
            // Moved by code: drawn from here, not swept across from the last step.
            b.component->transform().begin_step_poses();
        }
    }
}

// Moves a static collider or trigger after its object. The pose includes the component's centre,
// so changing that moves the shape as well.
void BulletObjects::sync_before_step(ColliderRecord& c) {
    if (!c.entry.alive) {
        return;
    }
    const Pose pose = collider_pose(c);
    if (!(pose == c.last_pose)) {
        c.object->setWorldTransform(bt(pose));
        c.object->setInterpolationWorldTransform(bt(pose));
        // Refreshes the bounds at once, so that queries made before the step find the collider in
        // its new place.
        world_.updateSingleAabb(c.object.get());
        c.last_pose = pose;
    }
}

// Copies the simulated pose to the transform after a step. Sleeping and kinematic bodies are
// skipped, as the simulation has not moved them.
void BulletObjects::write_back(BodyRecord& b) {
    btRigidBody& body = *b.body;
    if (!b.kinematic && body.isActive()) {
        const btTransform& t = body.getWorldTransform();
        const Quat rotation = quat(t.getRotation());
        Transform& transform = b.component->transform();
        // Goes from the centre of mass back to the object's origin: an upright body at height 1.3
        // with an offset of 0.3 puts the object at 1.0.
        transform.set_position(vec(t.getOrigin()) - rotation * b.com_offset);
        transform.set_rotation(rotation);
        // Read back from the transform rather than taken from Bullet, so that rounding on the way
        // does not look like a move in the next exact comparison.
        b.last_pose = pose_of(b.component->object());
    }
    Transform& transform = b.component->transform();
    if (b.kinematic || !b.component->interpolate) {
        transform.end_step_poses();
    } else {
        // Every step, asleep or not, so that a body at rest is drawn at rest.
        transform.push_step_pose();
    }
}

// Puts the body at its object's present pose and at rest, without waiting for the next step.
// Storing last_pose keeps sync_before_step from handling the same move again.
void BulletObjects::teleport(BodyRecord& b) {
    const btTransform frame = bt(body_frame(b));
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    // Bounds can be updated only for a body in the world, where it has a broadphase entry.
    if (b.in_world) {
        b.body->activate(true);
        world_.updateSingleAabb(b.body.get());
    }
    b.last_pose = pose_of(b.component->object());
    if (b.component->interpolate && !b.kinematic) {
        b.component->transform().begin_step_poses();
    }
}

// The collider must be in the world already, since its object and bounds are used directly.
void BulletObjects::teleport(ColliderRecord& c) {
    c.last_pose = collider_pose(c);
    c.object->setWorldTransform(bt(c.last_pose));
    c.object->setInterpolationWorldTransform(bt(c.last_pose));
    world_.updateSingleAabb(c.object.get());
}

}  // namespace platform::detail
