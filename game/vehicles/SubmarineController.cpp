/*
 * Turns joystick and button flags into movement of `Movable`, without forces. Each physics step
 * reads the stick, sets the body's kinematic state from the flags, moves and turns the vessel,
 * then writes back the recorded height. The flags and `forwardStart` are the shared state: button
 * operations and the stick write the flags, while timed sequences raise the ramp speed that later
 * steps compare with the top speed.
 */
#include "game/vehicles/SubmarineController.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace {

using SC = SubmarineController;

const auto registration = platform::register_component<SubmarineController>("SubmarineController")
                              .field("ForwardSpeed", &SC::ForwardSpeed)
                              .field("BackWardSpeed", &SC::BackWardSpeed)
                              .field("turnSpeed", &SC::turnSpeed)
                              .field("UpSpeed", &SC::UpSpeed)
                              .field("DownSpeed", &SC::DownSpeed)
                              .field("Movable", &SC::Movable)
                              .field("Joystick", &SC::Joystick)
                              .field("forwardStart", &SC::forwardStart)
                              .field("test", &SC::test)
                              .field("forward", &SC::forward)
                              .field("back", &SC::back)
                              .field("left", &SC::left)
                              .field("right", &SC::right)
                              .field("up", &SC::up)
                              .field("down", &SC::down)
                              .field("underWater", &SC::underWater)
                              .operation("UpBtnPressed", &SC::UpBtnPressed)
                              .operation("UpBtnReleased", &SC::UpBtnReleased)
                              .operation("DownBtnPressed", &SC::DownBtnPressed)
                              .operation("DownBtnReleased", &SC::DownBtnReleased)
                              .operation("ForwardBtnPressed", &SC::ForwardBtnPressed)
                              .operation("ForwardBtnReleased", &SC::ForwardBtnReleased)
                              .operation("BackWardBtnPressed", &SC::BackWardBtnPressed)
                              .operation("BackWardBtnReleased", &SC::BackWardBtnReleased)
                              .operation("LeftBtnPressed", &SC::LeftBtnPressed)
                              .operation("LeftBtnReleased", &SC::LeftBtnReleased)
                              .operation("RightBtnPressed", &SC::RightBtnPressed)
                              .operation("RightBtnReleased", &SC::RightBtnReleased);

constexpr float kRampStart = 5.0f;
constexpr float kRampIncrement = 0.02f;
constexpr float kStickThreshold = 0.4f;

}  // namespace

// Replaces whatever the registered `test` and `forwardStart` fields held. The height has to be
// taken before the first physics step, because every step writes it back.
void SubmarineController::on_first_frame() {
    Movable->require_component<platform::Rigidbody>();
    test = Movable->transform().position().y;
    forwardStart = kRampStart;
}

// The thresholds lie on opposite sides of zero, so left and right are never both set, nor ahead
// and astern, but a diagonal sets one of each pair. With h 0.4 and v -0.5 the result is right and
// back; h 0.39 gives neither side.
void SubmarineController::read_joystick() {
    const float h = Joystick->horizontal();
    const float v = Joystick->vertical();
    right = h >= kStickThreshold;
    left = h <= -kStickThreshold;
    forward = v >= kStickThreshold;
    back = v <= -kStickThreshold;
}

void SubmarineController::on_physics_step() {
    read_joystick();
    const bool steering = up || down || forward || back || left || right;
    if (!platform::set_kinematic(*Movable, !steering)) {
        Movable->require_component<platform::Rigidbody>();
    }
    // Up or down alone counts as steering and so keeps the ramp speed reached so far; only a step
    // with no flag set returns it to 5.
    if (!steering) {
        forwardStart = kRampStart;
    }
    MoveProcess();
    turnProcess();
    // Set after both moves, which is what keeps the first step from going ahead, astern or
    // turning.
    underWater = true;
    // Read after the moves, so x and z keep their result while the height is replaced. This also
    // undoes the height change of the up and down moves above.
    platform::Transform& t = Movable->transform();
    const platform::Vec3 p = t.position();
    t.set_position({p.x, test, p.z});
}

void SubmarineController::MoveProcess() {
    const float step = engine().time().physics_step();
    platform::Transform& t = Movable->transform();
    // Tests the current world height: at -3 the move is made, at -2 it is not.
    if (up && t.position().y < -2.0f) {
        t.translate(platform::Vec3::up() * (UpSpeed * step));
    }
    if (down) {
        t.translate(platform::Vec3::up() * (-DownSpeed * step));
    }
    if (forward && underWater) {
        // With a top speed of 5.05 the ramp passes 5.02 and 5.04 and ends at 5.06, after three
        // finished sequences; from then on the vessel moves directly at `ForwardSpeed`. A top
        // speed below 5 skips the ramp altogether.
        if (forwardStart <= ForwardSpeed) {
            start_sequence(IncreaseSpeed());
        } else {
            t.translate(platform::Vec3::forward() * (ForwardSpeed * step));
        }
    }
    if (back && underWater) {
        t.translate(platform::Vec3::forward() * (-BackWardSpeed * step));
    }
}

void SubmarineController::turnProcess() {
    const float step = engine().time().physics_step();
    platform::Transform& t = Movable->transform();
    if (left && underWater) {
        t.rotate(platform::Vec3::up(), -turnSpeed * step);
    }
    if (right && underWater) {
        t.rotate(platform::Vec3::up(), turnSpeed * step);
    }
}

// A sequence already waiting when the stick is released still makes its move; the next idle step
// then wipes out its increment.
platform::Sequence SubmarineController::IncreaseSpeed() {
    co_await platform::wait_seconds(0.1f);
    const float step = engine().time().physics_step();
    Movable->transform().translate(platform::Vec3::forward() * (forwardStart * step));
    forwardStart += kRampIncrement;
}
