/*
 * Keeps a camera behind and above a vehicle, damping yaw, distance and height separately. follow
 * only sets the target and flags; on_after_frame acts on them, clears them and places the camera.
 * A snap drops all smoothing, while a change of vehicle starts from the camera's present position.
 */
#include "platform/packages/vehicle/vehicle_camera.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {
const auto registration = register_component<VehicleCamera>("VehicleCamera")
                              .optional_field("target", &VehicleCamera::target)
                              .field("distance", &VehicleCamera::distance)
                              .field("height", &VehicleCamera::height)
                              .field("damping", &VehicleCamera::damping)
                              .field("rotation_damping", &VehicleCamera::rotation_damping)
                              .field("look_height", &VehicleCamera::look_height)
                              .operation("follow", &VehicleCamera::follow)
                              .operation("snap", &VehicleCamera::snap);

// The share of the remaining gap to close in dt. The exponential makes two short steps equal one
// long one: rate 5 over 0.02 s closes about 0.095. A rate of 0 or less closes it all.
float approach(float rate, float dt) {
    return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
}

}  // namespace

void VehicleCamera::follow(SceneObject* vehicle) {
    if (!target) {
        snap_ = true;
    } else if (vehicle != target.get()) {
        retarget_ = true;
    }
    target = vehicle;
}

void VehicleCamera::on_after_frame() {
    SceneObject* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    const float dt = engine().time().delta();
    const Transform& t = followed->transform();
    const Vec3 focus = t.render_position();
    Vec3 heading = t.render_rotation() * Vec3::forward();
    heading.y = 0.0f;
    // A vehicle pointing straight up or down has no level heading, so the last yaw is kept.
    const float target_yaw =
        heading.length() > 1e-4f ? std::atan2(heading.x, heading.z) * kRadToDeg : yaw_;
    const float level = focus.y + height;
    if (snap_) {
        yaw_ = target_yaw;
        distance_ = distance;
        level_ = level;
        lag_ = Vec3::zero();
    } else {
        const float ease = approach(damping, dt);
        yaw_ = wrap_degrees(yaw_ + delta_angle(yaw_, target_yaw) * approach(rotation_damping, dt));
        distance_ += (distance - distance_) * ease;
        level_ += (level - level_) * ease;
        lag_ = lag_ * (1.0f - ease);
    }
    const Vec3 behind = Quat::euler(0.0f, yaw_, 0.0f) * Vec3::forward();
    Vec3 held = focus - behind * distance_;
    held.y = level_;
    Transform& self = transform();
    // The offset makes held + lag_ equal the present position, so the switch causes no jump; later
    // frames shrink it. A pending snap wins when both flags are set.
    if (retarget_ && !snap_) {
        lag_ = self.position() - held;
    }
    snap_ = false;
    retarget_ = false;
    self.set_position(held + lag_);
    self.look_at(focus + Vec3::up() * look_height);
}

}  // namespace platform
