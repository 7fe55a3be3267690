/*
 * Composes local position, rotation and scale up the parent chain into world values, and turns
 * world values back into local ones. The pose is stored in local terms, so world getters walk the
 * ancestors on every call and world setters convert through the parent before storing. The render
 * methods make the same walk over poses blended between the two that push_step_pose() last
 * recorded.
 */
#include "platform/core/transform.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

// An axis scaled to zero cannot be undone; it yields 0 instead of an infinity or NaN.
float safe_divide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace

const Transform* Transform::parent() const {
    const SceneObject* p = owner_.parent();
    return p != nullptr ? &p->transform() : nullptr;
}

Mat4 Transform::local_to_world_matrix() const {
    Mat4 m = Mat4::trs(local_position_, local_rotation_, local_scale_);
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        // The ancestor goes on the left, so that the child's own transform is applied first.
        m = Mat4::trs(t->local_position_, t->local_rotation_, t->local_scale_) * m;
    }
    return m;
}

void Transform::begin_step_poses() {
    step_poses_ = StepPoses{local_position_, local_rotation_, local_position_, local_rotation_};
}

void Transform::push_step_pose() {
    // The first push sets both ends to the current pose, so nothing blends until a second one.
    if (!step_poses_) {
        begin_step_poses();
        return;
    }
    step_poses_->from_position = step_poses_->to_position;
    step_poses_->from_rotation = step_poses_->to_rotation;
    step_poses_->to_position = local_position_;
    step_poses_->to_rotation = local_rotation_;
}

void Transform::render_local(Vec3& position, Quat& rotation) const {
    if (!step_poses_ || step_poses_->to_position != local_position_ ||
        step_poses_->to_rotation != local_rotation_) {
        position = local_position_;
        rotation = local_rotation_;
        return;
    }
    const float f = owner_.engine().time().physics_fraction();
    position = lerp(step_poses_->from_position, step_poses_->to_position, f);
    rotation = slerp(step_poses_->from_rotation, step_poses_->to_rotation, f);
}

Mat4 Transform::render_matrix() const {
    Vec3 p;
    Quat q;
    render_local(p, q);
    Mat4 m = Mat4::trs(p, q, local_scale_);
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        t->render_local(p, q);
        m = Mat4::trs(p, q, t->local_scale_) * m;
    }
    return m;
}

Vec3 Transform::render_position() const {
    Vec3 v;
    Quat q;
    render_local(v, q);
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        Vec3 p;
        t->render_local(p, q);
        // Scale, then rotation, then offset: the order of Mat4::trs, without building matrices.
        v = q * platform::scale(v, t->local_scale_) + p;
    }
    return v;
}

Quat Transform::render_rotation() const {
    Vec3 p;
    Quat q;
    render_local(p, q);
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        Quat up;
        t->render_local(p, up);
        q = up * q;
    }
    return q;
}

Vec3 Transform::transform_point(Vec3 local) const {
    Vec3 v = local;
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        v = t->local_rotation_ * platform::scale(v, t->local_scale_) + t->local_position_;
    }
    return v;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    const Transform* p = parent();
    // The recursion undoes the outermost ancestor first and this transform last, the reverse of
    // transform_point().
    const Vec3 in_parent = p != nullptr ? p->inverse_transform_point(world) : world;
    const Vec3 v = local_rotation_.inverse() * (in_parent - local_position_);
    return {safe_divide(v.x, local_scale_.x), safe_divide(v.y, local_scale_.y),
            safe_divide(v.z, local_scale_.z)};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p != nullptr ? p->transform_point(local_position_) : local_position_;
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as (14 - 10) / 2 = 2.
void Transform::set_position(Vec3 world) {
    const Transform* p = parent();
    local_position_ = p != nullptr ? p->inverse_transform_point(world) : world;
}

Quat Transform::rotation() const {
    Quat q = local_rotation_;
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        q = t->local_rotation_ * q;
    }
    return q;
}

void Transform::set_rotation(Quat world) {
    const Transform* p = parent();
    // Normalized so that rounding does not build up over repeated turns.
    local_rotation_ = (p != nullptr ? p->rotation().inverse() * world : world).normalized();
}

// Multiplies axis by axis and ignores rotations, so it is not exact for a rotated child of an
// unevenly scaled parent.
Vec3 Transform::lossy_scale() const {
    Vec3 s = local_scale_;
    for (const Transform* t = parent(); t != nullptr; t = t->parent()) {
        s = platform::scale(s, t->local_scale_);
    }
    return s;
}

// The offset is in world units even for kSelf, which turns it but does not scale it.
void Transform::translate(Vec3 offset, Space space) {
    set_position(position() + (space == Space::kSelf ? rotation() * offset : offset));
}

void Transform::rotate(Vec3 degrees, Space space) {
    const Quat turn = Quat::euler(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::kSelf) {
        set_local_rotation(local_rotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    const Quat turn = Quat::angle_axis(degrees, axis);
    if (space == Space::kSelf) {
        set_local_rotation(local_rotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

// Both arguments are in world space; set_rotation() converts the result to local.
void Transform::look_at(Vec3 world_target, Vec3 up) {
    set_rotation(Quat::look_rotation(world_target - position(), up));
}

}  // namespace platform
