#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_PHYSICS)
#error "platform/physics/detail/ is private to platform/physics and its tests"
#endif

// Our math types to Bullet's and back. Internal to platform/physics.

#include <LinearMath/btTransform.h>

#include "platform/core/math.h"

namespace platform::detail {

// A position and a rotation, as a Bullet transform holds them.
struct Pose {
    Vec3 position;
    Quat rotation;
    bool operator==(const Pose&) const = default;
};

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform bt(const Pose& p) {
    return btTransform(bt(p.rotation), bt(p.position));
}

}  // namespace platform::detail
