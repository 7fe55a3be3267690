// The vehicle package on flat ground: speed by preset, steering, handbrake, reset, inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/component_registry.h"
#include "tests/platform/packages/test_vehicle.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// Drives preset vehicles through a physics scene and checks how fast they go, which way they turn
// and whether they stay upright. The shared fixture lays the ground, builds the vehicle and lets
// it settle; a test then sets an input, advances the simulation and reads the state back. Inputs
// arrive by three routes: controller setters, queued keys or axes, and operations looked up by
// name. Two tests deal with configuration instead, namely an unknown preset and fields that
// override one. Durations count 50 steps as one second.
constexpr int kStepsPerSecond = 50;

class Driving : public ::testing::Test {
protected:
    void drive(const std::string& preset) {
        scene.ground();
        vehicle = make_vehicle(scene, preset);
        scene.steps(kStepsPerSecond / 2);  // settle on the springs
    }
    // The product is truncated to whole steps: seconds(2.0f) runs 100 steps, while 0.03f would
    // come to 1.5 and run one.
    void seconds(float s) { scene.steps(static_cast<int>(s * kStepsPerSecond)); }

    // Declared before the vehicle so that it outlives it: members are destroyed in reverse order,
    // and TestVehicle points at objects in the scene.
    PhysicsTestScene scene;
    TestVehicle vehicle;
};

struct SpeedCase {
    const char* preset;
    float min_kmh;
    float max_kmh;
};

class PresetSpeeds : public Driving, public ::testing::WithParamInterface<SpeedCase> {};

// Five seconds are 250 steps from rest. Besides the speed band, the vehicle must have gone more
// than 10 units along +z, drifted at most 0.2 sideways, and kept its up vector within about 8
// degrees of vertical, as the cosine of 8.1 degrees is 0.99.
TEST_P(PresetSpeeds, FullThrottleForFiveSecondsReachesAPlausibleSpeedStraightAhead) {
    const SpeedCase& c = GetParam();
    drive(c.preset);
    vehicle.controller->set_throttle(1.0f);
    seconds(5.0f);
    EXPECT_GE(vehicle.speed_kmh(), c.min_kmh);
    EXPECT_LE(vehicle.speed_kmh(), c.max_kmh);
    const Vec3 p = vehicle.root->transform().position();
    EXPECT_GT(p.z, 10.0f) << "forward is +z";
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    EXPECT_GT(vehicle.root->transform().up().y, 0.99f);
    for (const WheelCollider* w : vehicle.wheels) {
        EXPECT_TRUE(w->is_grounded());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetSpeeds,
    ::testing::Values(SpeedCase{"truck", 20.0f, 90.0f}, SpeedCase{"jeep", 40.0f, 110.0f},
                      SpeedCase{"tank", 15.0f, 45.5f}, SpeedCase{"trailer_truck", 20.0f, 65.5f},
                      SpeedCase{"tank_transport", 20.0f, 60.5f}, SpeedCase{"bike", 40.0f, 100.5f}),
    [](const auto& p) { return std::string(p.param.preset); });

struct SteerCase {
    const char* name;
    const char* preset;
    float steer;
};

class Steering : public Driving, public ::testing::WithParamInterface<SteerCase> {};

// Multiplying by the steer value folds both directions into one check: a left turn of -30 degrees
// with steer -1 gives 30, which passes the bound of 20, while turning the wrong way gives a
// negative product. A second of throttle comes first so that the vehicle is rolling when it is
// steered.
TEST_P(Steering, TurnsTheWayItIsSteered) {
    const SteerCase& c = GetParam();
    drive(c.preset);
    vehicle.controller->set_throttle(0.6f);
    seconds(1.0f);
    vehicle.controller->set_steer(c.steer);
    seconds(2.0f);
    const float turned = delta_angle(0.0f, vehicle.yaw());
    EXPECT_GT(turned * c.steer, 20.0f) << "yaw " << turned;
    EXPECT_GT(vehicle.root->transform().position().x * c.steer, 1.0f);
    EXPECT_GT(vehicle.root->transform().up().y, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Steering,
                         ::testing::Values(SteerCase{"truck_right", "truck", 1.0f},
                                           SteerCase{"truck_left", "truck", -1.0f},
                                           SteerCase{"jeep_right", "jeep", 1.0f},
                                           SteerCase{"tank_left", "tank", -1.0f}),
                         test_support::CaseName{});

TEST_F(Driving, TheHandbrakeStopsAMovingTruck) {
    drive("truck");
    vehicle.controller->set_throttle(1.0f);
    seconds(7.0f);
    ASSERT_GT(vehicle.speed_kmh(), 30.0f);
    vehicle.controller->set_throttle(0.0f);
    vehicle.controller->set_handbrake(true);
    seconds(5.0f);
    EXPECT_LT(std::abs(vehicle.speed_kmh()), 1.0f);
    EXPECT_GT(vehicle.root->transform().up().y, 0.99f);
}

TEST_F(Driving, ReleasingTheThrottleCoastsMoreSlowlyThanTheHandbrake) {
    drive("truck");
    vehicle.controller->set_throttle(1.0f);
    seconds(4.0f);
    vehicle.controller->set_throttle(0.0f);
    seconds(2.0f);
    EXPECT_GT(vehicle.speed_kmh(), 20.0f);
}

TEST_F(Driving, WheelRpmMatchesTheGroundSpeed) {
    drive("truck");
    vehicle.controller->set_throttle(1.0f);
    seconds(3.0f);
    const float metres_per_second = vehicle.speed_kmh() / 3.6f;
    // A wheel that rolls without slipping turns speed / (2 pi r) times a second. At 36 km/h, which
    // is 10 m/s, a radius of 0.5 gives 3.18 turns a second or 191 rpm, and the 3 percent margin is
    // then about 5.7 rpm. The other wheels are held to the radius of the first one.
    const float expected =
        metres_per_second / (2.0f * std::numbers::pi_v<float> * vehicle.wheels[0]->radius) * 60.0f;
    for (const WheelCollider* w : vehicle.wheels) {
        EXPECT_NEAR(w->rpm(), expected, expected * 0.03f);
        EXPECT_NEAR(w->ground_point().y, 0.0f, 0.02f);
    }
}

TEST_F(Driving, ResetStandsAVehicleLyingOnItsSideBackOnItsWheelsFacingTheSameWay) {
    scene.ground();
    vehicle = make_vehicle(scene, "jeep", {5.0f, 2.0f, 5.0f});
    vehicle.root->transform().set_rotation(Quat::euler(0.0f, 30.0f, 90.0f));
    scene.engine.notify_teleport(*vehicle.root);
    seconds(3.0f);
    ASSERT_LT(std::abs(vehicle.root->transform().up().y), 0.2f) << "lying on its side";

    vehicle.controller->reset();
    seconds(2.0f);
    const Transform& t = vehicle.root->transform();
    EXPECT_GT(t.up().y, 0.999f);
    EXPECT_NEAR(delta_angle(30.0f, t.euler_angles().y), 0.0f, 1.0f);
    EXPECT_NEAR(t.position().x, 5.0f, 1.5f);
    EXPECT_LT(std::abs(vehicle.speed_kmh()), 0.5f);
    for (const WheelCollider* w : vehicle.wheels) {
        EXPECT_TRUE(w->is_grounded());
    }
}

TEST_F(Driving, KeysDriveForwardAndBrakingFromRestReverses) {
    drive("jeep");
    scene.engine.input().queue_key(Key::kW, true);
    seconds(2.0f);
    scene.engine.input().queue_key(Key::kW, false);
    EXPECT_GT(vehicle.speed_kmh(), 10.0f);

    vehicle.controller->release_all();
    scene.engine.input().queue_key(Key::kS, true);
    // Six seconds have to cover braking from over 10 km/h to rest and then gathering more than 5
    // km/h backwards, which reads as a negative speed.
    seconds(6.0f);
    EXPECT_LT(vehicle.speed_kmh(), -5.0f) << "stopped, then reversed";
    scene.engine.input().queue_key(Key::kS, false);
}

struct AnalogCase {
    const char* name;
    Axis axis;
    Key key;
    float value;
};

class AnalogAxes : public Driving, public ::testing::WithParamInterface<AnalogCase> {};

// A gamepad sets the axis and, once deflected past half, also presses the key: the partial
// deflection is what drives, not a full press.
TEST_P(AnalogAxes, AnAxisDrivesAtItsOwnDeflectionInPlaceOfTheKeyItPresses) {
    const AnalogCase& c = GetParam();
    // Each run builds its own scene, so the keyed and the analog drive start from the same state
    // and differ only in the set_axis() call. W stays held in both, because steering needs motion
    // to show as yaw.
    const auto run = [&](bool analog) {
        PhysicsTestScene own;
        own.ground();
        const TestVehicle jeep = make_vehicle(own, "jeep");
        own.steps(kStepsPerSecond / 2);
        Input& in = own.engine.input();
        in.queue_key(Key::kW, true);
        own.steps(kStepsPerSecond);
        in.queue_key(c.key, true);
        if (analog) {
            in.set_axis(c.axis, c.value);
        }
        own.steps(2 * kStepsPerSecond);
        return c.axis == Axis::kSteer ? delta_angle(0.0f, jeep.yaw()) : jeep.speed_kmh();
    };
    const float keyed = run(false);
    const float analog = run(true);
    // If the key alone turned the jeep 60 degrees, the axis would have to turn it between 12 and
    // 54. The product check below compares signs, since a left turn makes both values negative.
    EXPECT_GT(std::abs(analog), 0.2f * std::abs(keyed)) << "the axis drives";
    EXPECT_LT(std::abs(analog), 0.9f * std::abs(keyed)) << "at its deflection, not a full press";
    EXPECT_GT(analog * keyed, 0.0f) << "the same way";
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalogAxes,
                         ::testing::Values(AnalogCase{"steer_right", Axis::kSteer, Key::kD, 0.5f},
                                           AnalogCase{"steer_left", Axis::kSteer, Key::kA, -0.5f},
                                           AnalogCase{"throttle", Axis::kThrottle, Key::kUp, 0.4f}),
                         test_support::CaseName{});

TEST_F(Driving, PedalOperationsBoundByNameDriveIt) {
    drive("truck");
    const ComponentType* type = ComponentRegistry::global().find("VehicleController");
    ASSERT_NE(type, nullptr);
    type->operation("throttle_pressed")->call(*vehicle.controller, {});
    type->operation("steer_right_pressed")->call(*vehicle.controller, {});
    seconds(3.0f);
    EXPECT_GT(vehicle.speed_kmh(), 10.0f);
    EXPECT_GT(delta_angle(0.0f, vehicle.yaw()), 10.0f);
    type->operation("throttle_released")->call(*vehicle.controller, {});
    type->operation("steer_right_released")->call(*vehicle.controller, {});
    type->operation("brake_pressed")->call(*vehicle.controller, {});
    seconds(4.0f);
    type->operation("brake_released")->call(*vehicle.controller, {});
    EXPECT_LT(vehicle.speed_kmh(), 1.0f);
}

TEST_F(Driving, AnUnknownPresetIsReportedAndDrivesAsATruck) {
    // The recorder has to be listening before make_vehicle(), because the complaint is logged
    // while the vehicle is being set up.
    LogRecorder recorder(scene.engine.log());
    scene.ground();
    vehicle = make_vehicle(scene, "hovercraft");
    EXPECT_EQ(recorder.lines(),
              (std::vector<std::string>{
                  "VehicleController on Vehicle: unknown preset \"hovercraft\"; one of truck, "
                  "jeep, tank, trailer_truck, tank_transport, bike; driving as a truck"}));
    EXPECT_EQ(vehicle.body->mass, vehicle_preset("truck")->mass);
}

TEST_F(Driving, TuningFieldsOverrideThePreset) {
    scene.ground();
    SceneObject& root = scene.engine.create_object("Custom");
    // The object stays inactive until its components and fields are in place, so the controller
    // finds the overrides when it is activated.
    root.set_active(false);
    root.add_component<Rigidbody>();
    auto& controller = root.add_component<VehicleController>();
    controller.preset = "tank";
    controller.mass = 15000.0f;
    controller.top_speed = 30.0f;
    root.set_active(true);
    EXPECT_EQ(controller.tuning().mass, 15000.0f);
    EXPECT_EQ(controller.tuning().top_speed, 30.0f);
    EXPECT_EQ(controller.tuning().motor_torque, vehicle_preset("tank")->motor_torque);
    EXPECT_EQ(root.get_component<Rigidbody>()->mass, 15000.0f);
}

}  // namespace
}  // namespace platform::testing
