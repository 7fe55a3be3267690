// The engine loop's pitch and volume on a truck driven on flat ground.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/packages/vehicle/engine_audio.h"
#include "tests/platform/packages/test_vehicle.h"

namespace platform::testing {
namespace {

constexpr int kStepsPerSecond = 50;

class EngineSound : public ::testing::Test {
protected:
    // The audio system is installed before the source is added, and the sound component is given
    // the source by handle. Half a second of steps then runs, so each test starts with a pitch
    // already set for a standing truck.
    EngineSound() {
        install_audio(scene.engine);
        scene.ground();
        truck = make_vehicle(scene, "truck");
        SceneObject& engine_object = scene.object("Engine", {}, truck.root);
        source = &engine_object.add_component<AudioSource>();
        source->play_on_awake = false;
        sound = &truck.root->add_component<EngineAudio>();
        sound->source = Handle<AudioSource>(source);
        sound->response = 0.0f;
        scene.steps(kStepsPerSecond / 2);
    }

    PhysicsTestScene scene;
    TestVehicle truck;
    // Both pointers refer to components on objects in the scene and are valid only as long as it
    // is.
    AudioSource* source = nullptr;
    EngineAudio* sound = nullptr;
};

TEST_F(EngineSound, ThePitchRisesWithTheSpeedFromIdle) {
    EXPECT_NEAR(source->pitch, sound->idle_pitch, 0.05f) << "standing still";
    truck.controller->set_throttle(1.0f);
    float last_pitch = source->pitch;
    float last_speed = truck.speed_kmh();
    for (int second = 0; second < 5; ++second) {
        scene.steps(kStepsPerSecond);
        // Checks the cause before the effect: if the truck stops gaining speed, the test ends here
        // and the sound is not blamed.
        ASSERT_GT(truck.speed_kmh(), last_speed + 1.0f) << "the truck must be gathering speed";
        EXPECT_GT(source->pitch, last_pitch + 0.01f) << "after " << second + 1 << " s";
        last_pitch = source->pitch;
        last_speed = truck.speed_kmh();
    }
    EXPECT_LE(source->pitch, sound->top_pitch);
    // The component's own volume is the lower level here, and driving at full throttle must lift
    // the source above it.
    EXPECT_GT(source->volume, sound->volume);
}

TEST_F(EngineSound, BrakingToAStopBringsThePitchBackToIdle) {
    truck.controller->set_throttle(1.0f);
    scene.steps(4 * kStepsPerSecond);
    const float driving = source->pitch;
    truck.controller->set_throttle(0.0f);
    truck.controller->set_handbrake(true);
    scene.steps(5 * kStepsPerSecond);
    // Shows that the pitch had really risen while driving, since a pitch stuck at idle would pass
    // the next check alone.
    EXPECT_LT(source->pitch, driving - 0.2f);
    EXPECT_NEAR(source->pitch, sound->idle_pitch, 0.05f);
}

// Speeds over the top are held to the top pitch, and reversing counts by its size, so -100 of 100
// gives the same as 100. A top speed of zero or less has no usable ratio and gives the idle pitch.
TEST(EngineAudioCurve, StaysWithinIdleAndTopForAnySpeedOrTopSpeed) {
    // The curve is computed from its two arguments and the component's settings, so no engine or
    // scene object is needed.
    EngineAudio sound;
    struct Case {
        float speed;
        float top;
        float pitch;
    };
    const Case cases[] = {{0.0f, 100.0f, sound.idle_pitch},  {100.0f, 100.0f, sound.top_pitch},
                          {250.0f, 100.0f, sound.top_pitch}, {-100.0f, 100.0f, sound.top_pitch},
                          {50.0f, 0.0f, sound.idle_pitch},   {50.0f, -5.0f, sound.idle_pitch}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(sound.pitch_for(c.speed, c.top), c.pitch) << c.speed << " of " << c.top;
    }
}

}  // namespace
}  // namespace platform::testing
