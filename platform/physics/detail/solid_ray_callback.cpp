/*
 * Splits a ray cast between Bullet and an exact slab test. While `cast` runs the world's ray test,
 * `needsCollision` filters objects and queues boxes in `boxes_`, and `addSingleResult` drops
 * Bullet's answers for the queued children. `cast` then tests the queue against the closest
 * fraction Bullet left, so both kinds of shape compete for one nearest hit. `cast` empties the
 * queue but does not reset that fraction, so a second cast on the same object starts limited by
 * the first one's hit.
 */
#include "platform/physics/detail/solid_ray_callback.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::detail {

// Clips the ray against the three pairs of faces in the box's own axes; the latest entry is the
// hit and its axis gives the normal. With half extents 1, a ray from y = 5 to y = -5 through the
// centre enters at 0.4, leaves at 0.6 and gets normal +y.
std::optional<BoxRayHit> ray_enters_box(const btVector3& from, const btVector3& to,
                                        const btTransform& box, const btVector3& half_extents) {
    const btTransform to_box = box.inverse();
    const btVector3 start = to_box * from;
    const btVector3 along = to_box * to - start;
    btScalar enter = -1.0f;
    btScalar leave = 1.0f;
    int face_axis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar s = start[axis];
        const btScalar d = along[axis];
        const btScalar h = half_extents[axis];
        // A ray parallel to this pair of faces would divide by nearly zero: it either misses
        // outright or is not limited by this axis.
        if (std::abs(d) < 1e-12f) {
            if (std::abs(s) > h) {
                return std::nullopt;
            }
            continue;
        }
        btScalar in = (-h - s) / d;
        btScalar out = (h - s) / d;
        if (in > out) {
            std::swap(in, out);
        }
        if (in > enter) {
            enter = in;
            face_axis = axis;
        }
        leave = std::min(leave, out);
    }
    // A start inside the box leaves `enter` negative, or no axis chosen at all if every entry lies
    // before -1.
    if (face_axis < 0 || enter < 0.0f || enter > leave || enter > 1.0f) {
        return std::nullopt;
    }
    btVector3 normal(0.0f, 0.0f, 0.0f);
    normal[face_axis] = along[face_axis] > 0.0f ? -1.0f : 1.0f;
    return BoxRayHit{enter, box.getBasis() * normal};
}

namespace {

const btBoxShape* as_box(const btCollisionShape* shape) {
    return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape)
                                                        : nullptr;
}

}  // namespace

// Faces count as inside. Queueing and dropping must both use this one test, or a child box would
// be answered twice or not at all.
bool SolidRayCallback::starts_inside(const btTransform& placed, const btBoxShape& box) const {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 start = (placed.inverse() * m_rayFromWorld).absolute();
    return start.x() <= half.x() && start.y() <= half.y() && start.z() <= half.z();
}

bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const Entry* e = entry_of(proxy);
    if (e == nullptr || !e->alive || e->kind == EntryKind::kTrigger || !accept_(*e)) {
        return false;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (const btBoxShape* box = as_box(shape)) {
        if (starts_inside(object->getWorldTransform(), *box)) {
            return true;
        }
        // Returning false keeps Bullet from casting against this box, so the queue is its only
        // answer.
        boxes_.push_back({object, -1});
        return false;
    }
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            if (as_box(compound->getChildShape(i)) != nullptr) {
                boxes_.push_back({object, i});
            }
        }
    }
    // The compound still goes to Bullet for its other children and for boxes the ray starts in.
    return true;
}

btScalar SolidRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                           bool normal_in_world) {
    const int part =
        result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    const btCollisionObject* object = result.m_collisionObject;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound() && part >= 0) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (part < compound->getNumChildShapes()) {
            if (const btBoxShape* box = as_box(compound->getChildShape(part));
                box != nullptr &&
                !starts_inside(object->getWorldTransform() * compound->getChildTransform(part),
                               *box)) {
                // Returning the unchanged fraction discards this hit without shortening the ray
                // for the shapes still to come.
                return m_closestHitFraction;
            }
        }
    }
    child = part;
    return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
}

void SolidRayCallback::cast(btCollisionWorld& world) {
    boxes_.clear();
    world.rayTest(m_rayFromWorld, m_rayToWorld, *this);
    for (const ExactBox& b : boxes_) {
        btTransform placed = b.object->getWorldTransform();
        const btCollisionShape* shape = b.object->getCollisionShape();
        if (b.child >= 0) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            placed = placed * compound->getChildTransform(b.child);
            shape = compound->getChildShape(b.child);
        }
        const btBoxShape& box = *static_cast<const btBoxShape*>(shape);
        // Bullet's answer for this child was already kept by `addSingleResult`.
        if (b.child >= 0 && starts_inside(placed, box)) {
            continue;
        }
        const std::optional<BoxRayHit> hit =
            ray_enters_box(m_rayFromWorld, m_rayToWorld, placed, box.getHalfExtentsWithMargin());
        if (!hit || hit->fraction >= m_closestHitFraction) {
            continue;
        }
        // Written directly, because `addSingleResult` would drop a hit on a child box.
        m_closestHitFraction = hit->fraction;
        m_collisionObject = b.object;
        m_hitNormalWorld = hit->normal;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, hit->fraction);
        child = b.child;
    }
}

}  // namespace platform::detail
