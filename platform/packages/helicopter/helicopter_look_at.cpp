/*
 * Turns its object towards the target after each frame, at once or by a limited step, and leaves
 * the position alone.
 */
#include "platform/packages/helicopter/helicopter_look_at.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace platform {

namespace {
const auto registration = register_component<HelicopterLookAt>("HelicopterLookAt")
                              .optional_field("target", &HelicopterLookAt::target)
                              .field("turn_speed", &HelicopterLookAt::turn_speed)
                              .operation("set_target", &HelicopterLookAt::set_target);
}

void HelicopterLookAt::on_after_frame() {
    const SceneObject* aim = target.get();
    if (aim == nullptr) {
        return;
    }
    Transform& self = transform();
    const Vec3 to_target = aim->transform().position() - self.position();
    // Two objects at nearly the same place give no usable direction, so the rotation is kept.
    if (to_target.length() < 1e-4f) {
        return;
    }
    const Quat wanted = Quat::look_rotation(to_target);
    if (turn_speed <= 0.0f) {
        self.set_rotation(wanted);
        return;
    }
    const Quat now = self.rotation();
    const float angle = angle_between(now, wanted);
    if (angle < 1e-3f) {
        return;
    }
    // At 90 degrees per second and a 0.02 s frame the step is 1.8; with 9 degrees to go, slerp
    // gets 0.2. The cap at 1 prevents overshooting.
    const float step = turn_speed * engine().time().delta();
    self.set_rotation(slerp(now, wanted, std::min(1.0f, step / angle)));
}

}  // namespace platform
