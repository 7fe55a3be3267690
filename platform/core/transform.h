#pragma once

// Position, rotation and scale of a scene object, local to its parent and in the world.
// World values are computed from the parent chain when asked for.

#include <optional>

#include "platform/core/math.h"

namespace platform {

class SceneObject;

enum class Space { kSelf, kWorld };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) { local_rotation_ = q.normalized(); }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 degrees) { local_rotation_ = Quat::euler(degrees); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { local_scale_ = s; }

    Vec3 position() const;
    void set_position(Vec3 world);
    Quat rotation() const;
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
    // Product of the scales up the chain; exact only without rotated, non-uniform parents.
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    // Local to world: every parent's translation * rotation * scale, outermost first. Unlike
    // rotation() and lossy_scale() it is exact under rotated, non-uniformly scaled parents,
    // skew included; transform_point() agrees with it.
    Mat4 local_to_world_matrix() const;
    // Its inverse; the zero matrix when a scale on the chain is 0.
    Mat4 world_to_local_matrix() const { return local_to_world_matrix().inverse(); }

    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

    void translate(Vec3 offset, Space space = Space::kSelf);
    // Turns by Euler angles in degrees about the object's own axes or the world's.
    void rotate(Vec3 degrees, Space space = Space::kSelf);
    void rotate(Vec3 axis, float degrees, Space space = Space::kSelf);
    void look_at(Vec3 world_target, Vec3 up = Vec3::up());

    // Where rendering draws the object this frame: the pose above, except that an object whose
    // physics body interpolates is drawn between its last two physics steps (by
    // Time::physics_fraction), and so are its children with it. Cameras, renderers, the follow
    // rig and UI markers read these; game logic and triggers read the pose above, which is
    // where the simulation has the object. Read them from frame hooks on, not in physics steps.
    Vec3 render_position() const;
    Quat render_rotation() const;
    Mat4 render_matrix() const;

    // For the physics world, which owns these calls. Local values. begin: blending (re)starts
    // at the present pose, which is drawn as it is; push: a physics step has just written the
    // present pose, and the previous one is drawn blending into it over the next step; end:
    // no blending. A pose set by code between steps is drawn at once, unblended.
    void begin_step_poses();
    void push_step_pose();
    void end_step_poses() { step_poses_.reset(); }

    SceneObject& object() const { return owner_; }

private:
    struct StepPoses {
        Vec3 from_position;
        Quat from_rotation;
        Vec3 to_position;
        Quat to_rotation;
    };

    const Transform* parent() const;
    void render_local(Vec3& position, Quat& rotation) const;

    SceneObject& owner_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    std::optional<StepPoses> step_poses_;
};

}  // namespace platform
