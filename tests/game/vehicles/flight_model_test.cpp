/*
 * Checks the helicopter's flight model in two settings. FlightModel builds a helicopter from
 * separate parts and sets flags, inputs or engine force, then runs physics steps and compares
 * velocity, tilt, rotor speed and sound with worked values. HelicopterCrash loads a real level and
 * drops the helicopter onto the ground to see the wreck replace it. Most tests write the model's
 * public state directly, and that state carries over from step to step, so cases that share a
 * model set what they depend on again.
 */
#include <cmath>
#include <filesystem>
#include <string>

#include "game/levelflow/StoredKeys.h"
#include "game/vehicles/HelicopterController.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/transform.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "tests/game/vehicles/vehicle_world.h"
#include "tests/support/game_services.h"
#include "tests/support/status.h"

namespace {

using vehicles_test::kStep;

// Not 1, so that a force given per kilogram and one divided by the mass lead to different
// velocities.
constexpr float kMass = 2.0f;

class FlightModel : public vehicles_test::VehicleWorld {
protected:
    // Runs after the member initialisers, so the controller already sits on the helicopter when
    // its body, rotors, panel and sound are assigned. All of it is in place before a test runs the
    // first step.
    FlightModel() {
        heli.transform().set_position({0.0f, 20.0f, 0.0f});
        auto& rb = heli.add_component<platform::Rigidbody>();
        rb.mass = kMass;
        // Keeps drag out of the yaw check, which reads the angular velocity after a step.
        rb.angular_drag = 0.0f;
        heli.add_component<platform::BoxCollider>().size = {2.0f, 2.0f, 4.0f};
        engine_sound.clip = platform::AudioClip("sounds/heli.wav");
        panel.joystickValue = &joystick;
        model.HelicopterSound = &engine_sound;
        model.ControlPanel = &panel;
        model.HelicopterModel = &rb;
        model.MainRotorController = &rotor("Main");
        model.SubRotorController = &rotor("Tail");
        model.maxHeight = 50.0f;
        model.floatStrength = 10.0f;
        model.speed = 1.0f;
        model._engineForce = 10.0f;
    }

    HeliRotorController& rotor(const char* name) {
        return engine.create_object(name).add_component<HeliRotorController>();
    }
    // The panel stops reporting, so only the flags set by a test act.
    void silence_panel() { panel.object().set_active(false); }
    platform::Vec3 velocity() { return heli.get_component<platform::Rigidbody>()->velocity(); }

    platform::SceneObject& heli = engine.create_object("Heli");
    platform::Joystick& joystick = stick();
    platform::AudioSource& engine_sound = sound("Engine");
    ControlPanel& panel = engine.create_object("Panel").add_component<ControlPanel>();
    HelicopterController& model = heli.add_component<HelicopterController>();
};

// The two lifts are not equal. Going up is 8 per kg; going down is twice that, so 16. With both,
// up gives 8 x 2 kg = 16 and down gives 10 x 2 kg x 2 = 40, so -24 on 2 kg is left. Hover is a
// force of 10 x kStep that does not grow with the mass, hence the division by kMass and the second
// kStep. The rows that expect no change at all leave no room for gravity in this world.
TEST_F(FlightModel, LiftHoverAndThrustForcesOverOneStep) {
    struct Case {
        const char* name;
        bool up, down, on_ground;
        float height, max_height, forward;
        platform::Vec3 dv;  // velocity change over one step
    };
    // Lift at 20 m: Lerp(0, 10, 0.8) = 8 per kg; with both lifts the second Lerp clamps to 10.
    const Case cases[] = {
        {"speed up", true, false, true, 20.0f, 50.0f, 0.0f, {0.0f, 8.0f * kStep, 0.0f}},
        {"speed down", false, true, true, 20.0f, 50.0f, 0.0f, {0.0f, -16.0f * kStep, 0.0f}},
        {"both",
         true,
         true,
         true,
         20.0f,
         50.0f,
         0.0f,
         {0.0f, (16.0f - 40.0f) / kMass * kStep, 0.0f}},
        {"above effective height", true, false, true, 120.0f, 200.0f, 0.0f, {}},
        {"above max height", true, false, true, 20.0f, 10.0f, 0.0f, {}},
        {"hover in the air",
         false,
         false,
         false,
         20.0f,
         50.0f,
         0.0f,
         {0.0f, kStep * 10.0f / kMass * kStep, 0.0f}},
        {"thrust", false, false, true, 20.0f, 50.0f, 0.5f, {0.0f, 0.0f, 5.0f * kStep}},
        {"no reverse thrust", false, false, true, 20.0f, 50.0f, -0.5f, {}},
    };
    silence_panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heli.transform().set_position({0.0f, c.height, 0.0f});
        // Thrust is expected along world z, and a forward input also tilts the body, so the tilt
        // left by the last case has to go first.
        heli.transform().set_rotation(platform::Quat::identity());
        // Tells physics that the helicopter was moved by hand. The check reads the velocity as the
        // change over a single step, so a case must begin at rest and not with the speed of the
        // one before.
        engine.notify_teleport(heli);
        panel.IsSpeedup = c.up;
        panel.IsSpeedDown = c.down;
        model.IsOnGround = c.on_ground;
        model.maxHeight = c.max_height;
        model.hMove = {0.0f, c.forward};
        // The tilt is smoothed over steps and would otherwise start from the last case's value.
        model.hTilt = {};
        steps(1);
        const platform::Vec3 v = velocity();
        EXPECT_NEAR(v.x, c.dv.x, 1e-4f);
        EXPECT_NEAR(v.y, c.dv.y, 1e-4f);
        EXPECT_NEAR(v.z, c.dv.z, 1e-4f);
    }
}

// One step from level flight. The tilt goes a kStep share of the way to its target: sideways 0.5 x
// 30 = 15 degrees, forward 0.5 x 20 = 10 degrees.
TEST_F(FlightModel, TiltAndYawFollowTheSidewaysInput) {
    silence_panel();
    model.hMove = {0.5f, 0.5f};
    steps(1);
    EXPECT_NEAR(model.hTilt.x, 0.5f * 30.0f * kStep, 1e-5f);
    EXPECT_NEAR(model.hTilt.y, 0.5f * 20.0f * kStep, 1e-5f);
    const platform::Vec3 angles = heli.transform().local_euler_angles();
    EXPECT_NEAR(angles.x, model.hTilt.y, 1e-3f);
    // Roll is applied with the opposite sign, and Euler angles are read back in 0..360, so a small
    // negative roll appears just under 360.
    EXPECT_NEAR(angles.z, 360.0f - model.hTilt.x, 1e-3f);
    // turn = 3 * Lerp(0.5, 0.5 * (1.5 - 0.5), 0.5) = 1.5, smoothed at 3 per second.
    EXPECT_NEAR(model.hTurn, 1.5f * kStep * 3.0f, 1e-5f);
    EXPECT_GT(heli.get_component<platform::Rigidbody>()->angular_velocity().y, 0.0f);
}

// On the ground the main rotor gets 80 times the force, the tail 40 times, and the pitch is a
// fortieth: 20 gives 1600, 800 and 0.5. In the air 10 is added first, so 5 acts like 15 and gives
// 1200, 600 and 0.375. At 50 the main rotor would reach 4000 and the pitch 1.25, and they are held
// at 3000 and 1.2.
TEST_F(FlightModel, EngineForceSetsRotorsAndSound) {
    struct Case {
        float force;
        bool on_ground;
        float main, tail, pitch;
        bool playing;
    };
    const Case cases[] = {
        {20.0f, true, 1600.0f, 800.0f, 0.5f, true}, {5.0f, false, 1200.0f, 600.0f, 0.375f, true},
        {5.0f, true, 400.0f, 200.0f, 0.125f, true}, {50.0f, true, 3000.0f, 2000.0f, 1.2f, true},
        {0.0f, true, 0.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.force) + (c.on_ground ? " on the ground" : " in the air"));
        model.IsOnGround = c.on_ground;
        model.EngineForce(c.force);
        EXPECT_FLOAT_EQ(model.MainRotorController->RotarSpeed(), c.main);
        EXPECT_FLOAT_EQ(model.SubRotorController->RotarSpeed(), c.tail);
        EXPECT_FLOAT_EQ(engine_sound.pitch, c.pitch);
        EXPECT_EQ(engine_sound.is_playing(), c.playing);
        // Sound and start flag go together. The row with zero force comes last, when the sound is
        // playing, so it shows the stop as well.
        EXPECT_EQ(model.isStart, c.playing);
        // The force is stored as given: the 10 added in the air goes to the rotors and the pitch
        // but not into this field.
        EXPECT_FLOAT_EQ(model._engineForce, c.force);
    }
}

TEST_F(FlightModel, LiftButtonsStepTheEngineForce) {
    model._engineForce = 0.0f;
    panel.SpeedUpPressed();
    steps(10);
    // Ten steps give 5, so one step adds 0.5. The next 200 would add 100 more and are held at 50.
    EXPECT_FLOAT_EQ(model.EngineForce(), 5.0f);
    steps(200);
    EXPECT_FLOAT_EQ(model.EngineForce(), 50.0f);
    panel.SpeedUpReleaseed();
    panel.SpeedDownPressed();
    // Set before the descent, because the lower limit depends on it: 0.5 in the air, 0 on the
    // ground, where the engine then stops.
    model.IsOnGround = false;
    steps(200);
    EXPECT_FLOAT_EQ(model.EngineForce(), 0.5f) << "in the air it never goes below 0.5";
    model.IsOnGround = true;
    steps(2);
    EXPECT_FLOAT_EQ(model.EngineForce(), 0.0f);
    EXPECT_FALSE(engine_sound.is_playing());
}

TEST_F(FlightModel, ControlStateDecaysAndTheGroundBlocksDirections) {
    model.IsOnGround = false;
    model.hMove = {0.3f, -0.3f};
    steps(10);
    // Without input both axes move towards zero by kStep per step, whatever their sign.
    EXPECT_NEAR(model.hMove.x, 0.3f - 10 * kStep, 1e-5f);
    EXPECT_NEAR(model.hMove.y, -0.3f + 10 * kStep, 1e-5f);
    steps(20);
    // A fixed decrement need not land exactly on zero, so anything within one step of it passes.
    EXPECT_LE(std::abs(model.hMove.x), kStep + 1e-6f);
    EXPECT_LE(std::abs(model.hMove.y), kStep + 1e-6f);
    model.hMove = {};
    model.IsOnGround = true;
    joystick.deflect(0.0f, 1.0f);
    steps(5);
    EXPECT_FLOAT_EQ(model.hMove.y, 0.0f);
    // The stick has been held forward since the ground check, so leaving the ground is the one
    // thing that lets the input through.
    model.IsOnGround = false;
    steps(5);
    EXPECT_GT(model.hMove.y, 0.0f);
}

TEST_F(FlightModel, RotorSpinsPerFrameAndClampsItsSpeed) {
    HeliRotorController& r = *model.MainRotorController;
    r.object().transform().set_local_euler_angles({10.0f, 0.0f, 20.0f});
    r.RotarSpeed(5000.0f);
    EXPECT_FLOAT_EQ(r.RotarSpeed(), 3000.0f);
    engine.run_frame(0.1f);
    // 3000 degrees per second for 0.1 s is 300. The next frame makes 600, which wraps to 240.
    EXPECT_NEAR(r.rotateDegree, 300.0f, 1e-3f);
    engine.run_frame(0.1f);
    EXPECT_NEAR(r.rotateDegree, 240.0f, 1e-3f);
    // The rotor turns about one axis and keeps the other two from its first pose, so the 10 and 20
    // degrees set above must survive the spin.
    EXPECT_NEAR(r.OriginalRotate.x, 10.0f, 1e-3f);
    EXPECT_NEAR(r.OriginalRotate.z, 20.0f, 1e-3f);
    r.RotarSpeed(-5.0f);
    EXPECT_FLOAT_EQ(r.RotarSpeed(), 0.0f);
}

// The vehicles test scene's level 4: the helicopter is dropped onto "Terren" ground.
class HelicopterCrash : public ::testing::Test {
protected:
    // The build list is read here so that the test can load a level by its name; the runtime has
    // to be installed before the services built on it.
    HelicopterCrash() {
        platform::install_runtime(engine);
        test_support::install_simulated_ads(engine);
        test_support::read_build_list(
            engine, std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes" / "build_list.json");
    }
    void seconds(double s) {
        // One frame per physics step, with the count rounded so that a quotient just under a whole
        // number does not lose a frame.
        const long steps = std::lround(s / kStep);
        for (long i = 0; i < steps; ++i) {
            engine.run_frame(kStep);
        }
    }
    platform::SceneObject& find(const char* path) { return *engine.find(path); }

    platform::Engine engine;
    platform::LogRecorder log{engine.log()};
};

TEST_F(HelicopterCrash, TerrainContactSwapsInTheWreckAndFailsOnce) {
    // Stored before the load, since the level scene picks its vehicle from this key as it starts.
    engine.store().set_int(keys::Selected_level, 4);
    ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now("Level1")));
    // Lets the level run its opening until the helicopter is active, which the assertion below
    // confirms before anything is moved.
    seconds(6.5);
    platform::SceneObject& heli = find("HelicopterData/HeliModal");
    auto& model = heli.require_component<HelicopterController>();
    ASSERT_TRUE(heli.active_in_hierarchy());
    model.IsOnGround = false;
    // Puts the helicopter in touch with the ground while it counts as airborne. The notice that
    // follows makes physics take over the new place.
    heli.transform().set_position({-40.0f, -0.2f, 0.0f});
    engine.notify_teleport(heli);
    // Contact, swap and explosion all fall within this second, but the failure screen is still to
    // come. A longer run here would break the check that it is hidden.
    seconds(1.0);
    EXPECT_TRUE(log.contains("Name:Ground"));
    EXPECT_TRUE(log.contains("Parking Blast"));
    EXPECT_TRUE(model.isBlast);
    // The swap works in pairs: the two blast parts come on as the intact rotor and body go off.
    EXPECT_TRUE(find("HelicopterData/HeliModal/BlastRouter").active_self());
    EXPECT_TRUE(find("HelicopterData/HeliModal/BlastBody").active_self());
    EXPECT_FALSE(find("HelicopterData/HeliModal/Router").active_self());
    EXPECT_FALSE(find("HelicopterData/HeliModal/HeliBody").active_self());
    EXPECT_FLOAT_EQ(heli.require_component<platform::Rigidbody>().mass, 10000.0f);
    const platform::Vec3 away = find("HelicopterData/HeliModal/BlastRouter")
                                    .require_component<platform::Rigidbody>()
                                    .velocity();
    EXPECT_GT(away.length(), 0.0f) << "the explosion force moved the wrecked rotor";
    EXPECT_FALSE(find("Canvas/LevelFail").active_self()) << "the failure waits about 1 s";
    seconds(0.5);
    EXPECT_TRUE(find("Canvas/LevelFail").active_self());
}

}  // namespace
