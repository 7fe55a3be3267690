/*
 * Runs small ambient scripts (traffic, tyres, weather, dark levels, sky, arrow, moving props,
 * boat) through an engine with fixed time steps and compares the scene with values computed here.
 * The fixture installs services and rendering and registers two scene files; tests either load one
 * of these or build objects in code. Inputs such as the stored level, the random seed or a
 * component's fields are set before the step that reads them. Most tests use steps() with 0.02 s
 * frames, while the oscillating prop runs its own frame length to keep its timing exact.
 */
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levelflow/StoredKeys.h"
#include "game/world/Arrowm.h"
#include "game/world/Boat.h"
#include "game/world/DropMoveTo.h"
#include "game/world/Move.h"
#include "game/world/SnowFalling.h"
#include "game/world/TireRotation.h"
#include "game/world/WeatherSystem.h"
#include "game/world/rotatingyaxis.h"
#include "game/world/skyrotatingscript.h"
#include "platform/animation/animation.h"
#include "platform/core/key_value_store.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/packages/waypoint/waypoint_mover.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/services/services.h"
#include "tests/game/world/trigger_world.h"
#include "tests/support/status.h"

namespace world_test {
namespace {

// Signed difference wrapped to -180..180, so a turn across the 0/360 seam still compares
// correctly: from 350 to 8 degrees a - b is -342, and the remainder is 18.
float angle_diff(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

// Base for the tests here: an engine with services, rendering and the two scenes, plus shortcuts
// for loading, finding objects and reading the render settings.
class AmbientWorld : public TriggerWorld {
protected:
    AmbientWorld() {
        platform::install_services(engine);
        platform::install_render(engine);
        const auto scenes = std::filesystem::path(ARMY_TEST_DATA_DIR) / "scenes";
        // load() refers to scenes by the names registered here, so a new scene file has to be
        // added to this list first.
        engine.scenes().set_build_list(
            {{"Traffic", scenes / "Traffic.json"}, {"Weather", scenes / "Weather.json"}});
        clip("wheel_spin", 100.0f);
    }

    // ASSERT_TRUE returns from the function it stands in, which is why this helper is void. It
    // ends load(), and the calling test carries on from there.
    void load(const char* scene) {
        ASSERT_TRUE(test_support::succeeded(engine.scenes().load_now(scene)));
    }
    // Dereferences the result at once, so the path must exist. A slash steps down to a child, and
    // inactive objects are found too, as the weather test needs for Rain on dry days.
    platform::SceneObject& find(const char* path) { return *engine.find(path); }
    platform::RenderSettings& settings() { return platform::RenderSettings::of(engine); }
};

TEST_F(AmbientWorld, TrafficStopsOnEveryStayByThePlayerAndGoesOnWhenItLeaves) {
    load("Traffic");
    steps(20);
    auto& mover = find("TrafficCar").require_component<platform::WaypointMover>();
    // Shows that the car is under way first; otherwise the later checks that it has stopped would
    // prove nothing.
    ASSERT_GT(mover.progress(), 1.0f);
    platform::SceneObject& wheels = find("TrafficCar/Body");

    place(find("Civilian"), find("TrafficCar").transform().position());
    steps(3);
    EXPECT_FALSE(mover.is_paused()) << "stopped for an object not tagged Player";
    place(find("Civilian"), {-100.0f, 0.0f, 0.0f});

    // One step with the player at the car's position is enough to pause the mover and stop the
    // four wheel animations.
    place(find("Player"), find("TrafficCar").transform().position());
    steps(1);
    EXPECT_TRUE(mover.is_paused());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(wheels.child(i).require_component<platform::Animation>().is_playing()) << i;
    }
    const float stopped_at = mover.progress();
    // Something else starts the car while the player is still there: the next stay stops it.
    mover.resume();
    wheels.child(2).require_component<platform::Animation>().play();
    steps(1);
    EXPECT_TRUE(mover.is_paused());
    EXPECT_FALSE(wheels.child(2).require_component<platform::Animation>().is_playing());
    steps(30);
    // Allows for the little way the car may cover around the resume. At the 0.05 a frame that the
    // last check asks for, a car still driving would gain 1.5 in these 30 frames and fail.
    EXPECT_NEAR(mover.progress(), stopped_at, 0.2f);

    // Leaving the car has to undo both effects, the paused mover and the stopped animations,
    // within one step.
    place(find("Player"), {100.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_FALSE(mover.is_paused());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(wheels.child(i).require_component<platform::Animation>().is_playing()) << i;
    }
    steps(10);
    EXPECT_GT(mover.progress(), stopped_at + 0.5f);
}

// The turn is rpm * 360 / 60 * seconds, or 6 degrees per second for each rpm. Measuring a single
// frame keeps the turn far below 180 degrees, where angle_diff is unambiguous.
TEST_F(AmbientWorld, TyreSpinsAtItsPathRateUntilStopWayPointThenAtTheWheelRpm) {
    load("Traffic");
    platform::SceneObject& wheel = find("TrafficCar/Body/Wheel0");
    auto& tyre = wheel.require_component<TireRotation>();
    // 150 rpm: 900 degrees a second, 18 in one 0.02 s frame.
    const float before = wheel.transform().local_euler_angles().x;
    steps(1);
    EXPECT_NEAR(angle_diff(wheel.transform().local_euler_angles().x, before), 18.0f, 1e-2f);
    EXPECT_FLOAT_EQ(TireRotation::turn_degrees(150.0f, 1.0f), 900.0f);

    tyre.SpeedOfTireRot = 50.0f;  // 300 degrees a second: 6 a frame
    const float slow = wheel.transform().local_euler_angles().x;
    steps(1);
    EXPECT_NEAR(angle_diff(wheel.transform().local_euler_angles().x, slow), 6.0f, 1e-2f);

    // After StopWayPoint the wheel follows a physics wheel standing still: no turn.
    platform::SceneObject& axle = engine.create_object("Axle");
    // The wheel must be assigned before the next frame, because after StopWayPoint the turn is
    // read from it. SpeedOfTireRot is still 50, which would add up to 30 degrees over the five
    // frames if it were still used.
    tyre.Wheel =
        platform::Handle<platform::WheelCollider>(&axle.add_component<platform::WheelCollider>());
    tyre.StopWayPoint();
    const float held = wheel.transform().local_euler_angles().x;
    steps(5);
    EXPECT_NEAR(angle_diff(wheel.transform().local_euler_angles().x, held), 0.0f, 1e-3f);
}

TEST_F(AmbientWorld, WeatherPicksOneEntryFromTheSeededGeneratorAndLogsIt) {
    // Both tables must keep the order of the weather list in the scene, since the index drawn
    // below selects from them: index 2, for example, means Rainy and a sky red of 0.3.
    const WeatherType types[] = {WeatherType::Sunny, WeatherType::Cloudy, WeatherType::Rainy,
                                 WeatherType::ThickClouds};
    const float sky_red[] = {1.0f, 0.6f, 0.3f, 0.4f};
    bool saw_rain = false;
    bool saw_dry = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A second generator with the same seed predicts the pick. This holds as long as the
        // weather draw is the first one after reseeding, so another draw during loading would
        // break the test. The upper bound 4 is exclusive, matching the four entries.
        platform::Random expected(seed);
        const int index = expected.range(0, 4);
        engine.random().reseed(seed);
        // Cleared for each seed, so that the counts below cover this load alone.
        log.clear();
        load("Weather");
        steps(1);
        const auto type = static_cast<int>(types[index]);
        EXPECT_TRUE(log.contains("Rain: 3 WeatherType: " + std::to_string(type)));
        EXPECT_EQ(log.count("Rain: 3 WeatherType: " + std::to_string(type)), 1u);
        EXPECT_FLOAT_EQ(settings().ambient_sky_color.r, sky_red[index]);
        const bool rainy = types[index] == WeatherType::Rainy;
        EXPECT_EQ(find("Rain").active_self(), rainy);
        saw_rain = saw_rain || rainy;
        saw_dry = saw_dry || !rainy;
        // Twenty more frames must not add a second entry: the pick is made once per load.
        steps(20);
        EXPECT_EQ(log.count("Rain: 3 WeatherType: " + std::to_string(type)), 1u)
            << "picked again during the level";
    }
    // Guards the test itself: if the twelve seeds gave rain alone or dry weather alone, one branch
    // of the Rain check would go untested.
    EXPECT_TRUE(saw_rain && saw_dry) << "the seeds did not cover both kinds";
}

TEST_F(AmbientWorld, AnEmptyWeatherListIsReportedAndLeavesTheSky) {
    platform::SceneObject& o = engine.create_object("Weather");
    o.add_component<WeatherSystem>();
    // Taken before the component's first step, because that is when a sky would be applied.
    const platform::Color before = settings().ambient_sky_color;
    steps(1);
    EXPECT_TRUE(
        log.contains("WeatherSystem on Weather: weathers is empty, the scene keeps its own sky"));
    EXPECT_EQ(settings().ambient_sky_color, before);
}

struct DarkCase {
    const char* name;
    int stored_level;  // 0: nothing stored
    bool dark;
};

class DarkLevels : public AmbientWorld, public ::testing::WithParamInterface<DarkCase> {};

// The level is stored before the component runs its first step. Zero leaves the key absent, which
// must count as a light level. The light cases 1, 3 and 16 sit right beside dark ones, so a range
// check in place of the exact levels would fail.
TEST_P(DarkLevels, OnlyLevelsTwoEightAndFifteenTurnDark) {
    const DarkCase& c = GetParam();
    if (c.stored_level > 0) {
        engine.store().set_int(keys::Selected_level, c.stored_level);
    }
    platform::SceneObject& day = engine.create_object("DirectionalLightDay");
    platform::SceneObject& rain = engine.create_object("RainCamera");
    // The rain camera starts inactive and the day light active, so a dark level has to flip both
    // and a light level has to leave both alone.
    rain.set_active(false);
    auto sky = std::make_shared<platform::Material>(
        std::make_shared<platform::Shader>("Skybox/Cubemap"), "rain_sky");
    auto& dark = engine.create_object("Snow").add_component<SnowFalling>();
    dark.DirectionalLightDay = platform::Handle<platform::SceneObject>(&day);
    dark.rainCamera = platform::Handle<platform::SceneObject>(&rain);
    dark.rainSkybox = sky;
    const platform::Color ambient = settings().ambient_light;
    steps(1);
    EXPECT_EQ(day.active_self(), !c.dark);
    EXPECT_EQ(rain.active_self(), c.dark);
    EXPECT_EQ(settings().sky_material == sky, c.dark);
    if (c.dark) {
        EXPECT_EQ(settings().ambient_light, (platform::Color{0.5f, 0.5f, 0.5f, 1.0f}));
    } else {
        EXPECT_EQ(settings().ambient_light, ambient);
    }
}

// The lambda turns the case name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, DarkLevels,
    ::testing::Values(DarkCase{"NothingStored", 0, false}, DarkCase{"Level1", 1, false},
                      DarkCase{"Level2", 2, true}, DarkCase{"Level3", 3, false},
                      DarkCase{"Level8", 8, true}, DarkCase{"Level15", 15, true},
                      DarkCase{"Level16", 16, false}),
    [](const ::testing::TestParamInfo<DarkCase>& case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(AmbientWorld, SkySpinAndSlideFollowTheirRates) {
    platform::SceneObject& sky = engine.create_object("Sky");
    sky.add_component<skyrotatingscript>();
    platform::SceneObject& prop = engine.create_object("Prop");
    auto& spin = prop.add_component<rotatingyaxis>();
    platform::SceneObject& drop = engine.create_object("Drop");
    // A yaw of 90 degrees points the object's own forward axis along world +x, so sliding along
    // world z instead would show up in both position checks.
    drop.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
    drop.add_component<DropMoveTo>();
    steps(50);  // 1 s
    // The sky turns half a degree per second about z, or 0.01 degrees a frame.
    EXPECT_NEAR(angle_diff(sky.transform().euler_angles().z, 0.5f), 0.0f, 1e-3f);
    // 50 frames: the last one set (270, 49, 0) and left x at 50.
    EXPECT_FLOAT_EQ(spin.x, 50.0f);
    // The angle is used before it is raised, so frame 1 sets 0 and frame 50 sets 49. Directions
    // are compared instead of Euler angles because at a pitch of 270 degrees several angle triples
    // describe the same rotation.
    const platform::Vec3 expected =
        (platform::Quat::euler({270.0f, 49.0f, 0.0f}) * platform::Vec3::forward());
    const platform::Vec3 actual = prop.transform().forward();
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    // One unit along its own forward axis (world +x) per second.
    EXPECT_NEAR(drop.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(drop.transform().position().z, 0.0f, 1e-4f);
}

// The arrow looks from its own position to the target: (10, 0, 10) - (0, 0, 10) points along +x.
// After the target moves, (0, 0, 0) - (0, 0, 10) points along -z, and one frame must complete the
// turn.
TEST_F(AmbientWorld, ArrowTurnsItsForwardAxisToItsTarget) {
    platform::SceneObject& target = engine.create_object("Bay");
    target.transform().set_position({10.0f, 0.0f, 10.0f});
    platform::SceneObject& arrow = engine.create_object("Arrow");
    arrow.transform().set_position({0.0f, 0.0f, 10.0f});
    arrow.add_component<Arrowm>().target = platform::Handle<platform::SceneObject>(&target);
    steps(1);
    EXPECT_NEAR(arrow.transform().forward().x, 1.0f, 1e-4f);
    target.transform().set_position({0.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_NEAR(arrow.transform().forward().z, -1.0f, 1e-4f);
}

TEST_F(AmbientWorld, OscillatingPropJumpsAlongWorldZAndStandsStillInBetween) {
    // Frames of 1/64 s and speed 8 keep the countdown exact: the wait of 0.125 s runs out to
    // exactly 0 after 8 frames, which still counts as waiting, so the prop moves every 9th frame.
    constexpr float kFrame = 1.0f / 64.0f;
    platform::SceneObject& prop = engine.create_object("Gate");
    // The start at z = 99 lies outside the range -15..15, so the first move is certain to change
    // z. x and y are there to show that they are left alone.
    prop.transform().set_position({3.0f, 4.0f, 99.0f});
    prop.add_component<Move>().speed = 8.0f;  // min -15, max 15
    std::vector<int> moved_on;
    platform::Vec3 last = prop.transform().position();
    for (int frame = 1; frame <= 64; ++frame) {
        engine.run_frame(kFrame);
        const platform::Vec3 now = prop.transform().position();
        // Exact comparison is intended: while waiting, the prop must not shift at all.
        if (now.z != last.z) {
            moved_on.push_back(frame);
            EXPECT_FLOAT_EQ(now.x, 3.0f);
            EXPECT_FLOAT_EQ(now.y, 4.0f);
            const double t = engine.time().time();
            // z is set from the clock, not added to. The absolute sine times 30, the distance from
            // min to max, keeps it within -15..15; at t = 1 s it is -15 + 30 * sin(1.5), about
            // 14.92.
            EXPECT_NEAR(now.z, -15.0f + std::abs(std::sin(1.5 * t) * 30.0), 1e-3);
        }
        last = now;
    }
    // Moves are nine frames apart, eight of waiting and one of moving, starting with frame 1: 1 +
    // 7 * 9 = 64 is the eighth.
    EXPECT_EQ(moved_on, (std::vector<int>{1, 10, 19, 28, 37, 46, 55, 64}));
}

// Height is 2 + 0.5 * sin(2t), measured from the start height and not accumulated. The roll is 3 *
// sin(2t + 1.5) degrees, a lead of 1.5 radians, or 0.75 s at this wave speed. The position in x
// and z and the yaw of 40 degrees must survive.
TEST_F(AmbientWorld, BoatHeavesAndRollsAheadOfTheHeaveInThePhysicsStep) {
    platform::SceneObject& boat = engine.create_object("Boat");
    boat.transform().set_position({1.0f, 2.0f, 3.0f});
    boat.transform().set_euler_angles({0.0f, 40.0f, 0.0f});
    auto& b = boat.add_component<Boat>();
    b.waveSpeed = 2.0f;
    b.moveDis = 0.5f;
    // Forty steps of 0.02 s cover 0.8 s, a phase of 1.6 radians, and checking after each of them
    // would expose drift that a single check at the end might miss.
    for (int i = 0; i < 40; ++i) {
        steps(1);
        const double t = engine.time().time();
        const platform::Vec3 p = boat.transform().position();
        EXPECT_NEAR(p.y, 2.0f + 0.5f * std::sin(t * 2.0), 1e-4) << i;
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        const platform::Vec3 angles = boat.transform().local_euler_angles();
        EXPECT_NEAR(angle_diff(angles.z, static_cast<float>(3.0 * std::sin(t * 2.0 + 1.5))), 0.0f,
                    1e-3f)
            << i;
        EXPECT_NEAR(angle_diff(angles.y, 40.0f), 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace world_test
