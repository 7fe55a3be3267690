/*
 * Drives a ship through SubmarineController with a joystick and button calls, then checks
 * position, yaw and body state after a set number of steps. The controller sits on its own object
 * and moves the ship through Movable. Forward motion is delayed: steps with the stick forward
 * start ramp sequences that overlap, and each one moves the ship and raises forwardStart by 0.02
 * when it finishes. Releasing the stick sets the ramp back to 5.
 */
#include <cmath>
#include <string>

#include "game/vehicles/SubmarineController.h"
#include "platform/core/transform.h"
#include "tests/game/vehicles/vehicle_world.h"

namespace {

using vehicles_test::kStep;

class ShipSteering : public vehicles_test::VehicleWorld {
protected:
    // The member initialisers below run before this body, so ship, joystick and controller already
    // exist here.
    ShipSteering() {
        ship.transform().set_position({0.0f, -5.0f, 0.0f});
        ship.add_component<platform::Rigidbody>().is_kinematic = true;
        ship.add_component<platform::BoxCollider>().size = {4.0f, 2.0f, 10.0f};
        controller.ForwardSpeed = 100.0f;
        controller.BackWardSpeed = 3.0f;
        controller.turnSpeed = 20.0f;
        controller.UpSpeed = 10.0f;
        controller.DownSpeed = 10.0f;
        controller.Movable = &ship;
        controller.Joystick = &joystick;
    }

    bool kinematic() const { return ship.get_component<platform::Rigidbody>()->is_kinematic; }
    platform::Vec3 position() const { return ship.transform().position(); }
    float yaw() const { return ship.transform().euler_angles().y; }

    platform::SceneObject& ship = engine.create_object("Ship");
    platform::Joystick& joystick = stick();
    SubmarineController& controller =
        engine.create_object("Controls").add_component<SubmarineController>();
};

// One controller runs through all cases, so flags must also drop again: 0.4 sets forward and the
// next case, 0.39, clears it within one step. The last case shows that the two axes are judged
// separately.
TEST_F(ShipSteering, JoystickThresholdsAreInclusiveAtPointFour) {
    struct Case {
        float h, v;
        bool forward, back, left, right;
    };
    const Case cases[] = {
        {0.0f, 0.4f, true, false, false, false},   {0.0f, 0.39f, false, false, false, false},
        {0.0f, -0.4f, false, true, false, false},  {0.0f, -0.39f, false, false, false, false},
        {0.4f, 0.0f, false, false, false, true},   {-0.4f, 0.0f, false, false, true, false},
        {0.39f, 0.0f, false, false, false, false}, {0.5f, -0.5f, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("h " + std::to_string(c.h) + " v " + std::to_string(c.v));
        joystick.deflect(c.h, c.v);
        steps(1);
        EXPECT_EQ(controller.forward, c.forward);
        EXPECT_EQ(controller.back, c.back);
        EXPECT_EQ(controller.left, c.left);
        EXPECT_EQ(controller.right, c.right);
    }
}

TEST_F(ShipSteering, KinematicWhileIdleAndTheRampResetsToFive) {
    steps(1);
    EXPECT_TRUE(kinematic());
    controller.UpBtnPressed();
    steps(1);
    EXPECT_FALSE(kinematic()) << "holding up keeps the body dynamic";
    controller.UpBtnReleased();
    joystick.deflect(0.0f, 1.0f);
    steps(20);
    EXPECT_FALSE(kinematic());
    EXPECT_GT(controller.forwardStart, 5.1f);
    joystick.deflect(0.0f, 0.0f);
    steps(1);
    EXPECT_TRUE(kinematic());
    // One ramp sequence still in flight finishes after the reset of this frame's step.
    EXPECT_FLOAT_EQ(controller.forwardStart, 5.02f);
    steps(10);
    EXPECT_FLOAT_EQ(controller.forwardStart, 5.0f);
}

TEST_F(ShipSteering, StackedRampSequencesMoveAlongTheOwnForwardAxis) {
    ship.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
    joystick.deflect(0.0f, 1.0f);
    steps(5);
    EXPECT_NEAR(position().x, 0.0f, 1e-4f) << "nothing moves before the first ramp step is due";
    steps(35);
    // 39 sequences were started (from the second step on); the completed ones raised the ramp.
    const int completed = static_cast<int>(std::lround((controller.forwardStart - 5.0f) / 0.02f));
    // Some sequences must be finished and some still in flight, or one of the two parts of the sum
    // below would go untested.
    ASSERT_GT(completed, 0);
    ASSERT_LT(completed, 39);
    joystick.deflect(0.0f, 0.0f);
    steps(10);
    double expected = 0.0;
    // Sequence k moves at the speed before its own rise: 5 * 0.02 = 0.1 m for the first, 5.02 *
    // 0.02 = 0.1004 m for the second.
    for (int k = 0; k < completed; ++k) {
        expected += (5.0 + 0.02 * k) * kStep;
    }
    // Those finishing after the release start from the reset value of 5.
    expected += (39 - completed) * 5.0 * kStep;
    EXPECT_NEAR(position().x, expected, 1e-3);
    EXPECT_NEAR(position().z, 0.0f, 1e-3f);
}

TEST_F(ShipSteering, BelowTheStartSpeedTheShipGoesAtTopSpeedAtOnce) {
    // Since 4 is below the ramp's start of 5, no ramp delays the ship: it covers 4 * 0.02 = 0.08 m
    // a step, 0.8 m in ten.
    controller.ForwardSpeed = 4.0f;
    joystick.deflect(0.0f, 1.0f);
    steps(1);
    EXPECT_FLOAT_EQ(position().z, 0.0f) << "ahead acts only after the first step";
    steps(10);
    EXPECT_NEAR(position().z, 10 * 4.0f * kStep, 1e-4f);
}

TEST_F(ShipSteering, HeightHeldAndUpActsOnlyBelowMinusTwo) {
    // Pitched, the ship's own up axis has a horizontal part that survives the height hold.
    ship.transform().set_euler_angles({30.0f, 0.0f, 0.0f});
    const platform::Vec3 own_up = ship.transform().up();
    controller.UpBtnPressed();
    steps(1);
    EXPECT_FLOAT_EQ(position().y, -5.0f);
    // A pitch of 30 degrees gives the up axis a z part of size 0.5, so one step moves 0.5 * 10 *
    // 0.02 = 0.1 m.
    EXPECT_NEAR(position().z, own_up.z * 10.0f * kStep, 1e-5f);

    ship.transform().set_position({0.0f, 0.0f, 0.0f});
    SubmarineController& above = engine.create_object("Above").add_component<SubmarineController>();
    above.Movable = &ship;
    above.Joystick = &joystick;
    above.UpSpeed = 10.0f;
    // The first controller still has its up button held and shares the ship, so it is disabled to
    // leave only the second at work.
    controller.set_enabled(false);
    above.UpBtnPressed();
    steps(3);
    EXPECT_FLOAT_EQ(position().y, 0.0f);
    EXPECT_FLOAT_EQ(position().z, 0.0f) << "up does nothing at or above -2";

    above.UpBtnReleased();
    above.DownSpeed = 10.0f;
    above.DownBtnPressed();
    steps(1);
    EXPECT_FLOAT_EQ(position().y, 0.0f);
    EXPECT_NEAR(position().z, -own_up.z * 10.0f * kStep, 1e-5f);
}

TEST_F(ShipSteering, TurningStartsAfterTheFirstStepAndButtonsDoNotSteer) {
    // These three steps also use up the first step, in which steering has no effect, so the
    // joystick then turns the ship at once: 20 * 0.02 = 0.4 degrees, then 0.8.
    controller.ForwardBtnPressed();
    controller.RightBtnPressed();
    steps(3);
    EXPECT_FLOAT_EQ(position().z, 0.0f);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
    joystick.deflect(1.0f, 0.0f);
    steps(1);
    EXPECT_NEAR(yaw(), 20.0f * kStep, 1e-3f);
    steps(1);
    EXPECT_NEAR(yaw(), 2 * 20.0f * kStep, 1e-3f);
}

}  // namespace
