// The shipped gameplay scene content/scenes/Level1.json, level by level: the opening of each root
// on the real content, with the whole runtime and the ad simulator on a manual clock.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/AdMobManager.h"
#include "game/levelflow/GameConstants.h"
#include "game/levelflow/Gameplay_Script_Handler.h"
#include "game/levelflow/LevelsArchitecture.h"
#include "game/levelflow/StoredKeys.h"
#include "game/levelflow/TimeScript.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/RadarSystem.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/core/controls.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/packages/joystick/joystick.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/services/analytics/analytics_sink.h"
#include "platform/ui/text.h"
#include "tests/support/case_name.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_services.h"

namespace {

const std::filesystem::path kContent = ARMY_CONTENT_DIR;
const std::string kCanvas = "GameplayHUD/Canvas/";

// Picks the HUD panel an opening must show. The switch in the opening test has one case for each
// value.
enum class Controls { kDriving, kShip, kHelicopter };

// One row of expectations for a level's opening. An empty vehicle selects the helicopter checks,
// so a kDriving row needs a vehicle name: its case looks up "Vehicles/" plus that name again.
struct Opening {
    std::string name;
    int level;
    std::string vehicle;  // under Vehicles/; "" for the helicopter
    int vehicle_no;
    // When false, nothing is asserted about a cut-scene, not even that there is none.
    bool cut_scene;
    Controls controls;
    std::string objective;
};

// Levels 2 and 11 share this text. The apostrophe is the typographic U+2019, while level 1's line
// has the plain ASCII one; the dialog's text is compared exactly, so the two can't be swapped.
const std::string kRelief =
    "Let\u2019s transport army relief to the army base while taking care of obstacles!";
const std::string kShipDuty =
    "Follow the Checkpoints and take cruise Ship to final Dock destination!";

// vehicle_no is compared with GameConstants::vehicleNo only when vehicle is not empty, so the 0 in
// level 4's row plays no part in the test.
const Opening kOpenings[] = {
    {"level_1", 1, "Bike", LevelsArchitecture::kBike, true, Controls::kDriving,
     "Let's pickup your partner, waiting at checkpost!"},
    {"level_2", 2, "Truck", LevelsArchitecture::kTruck, true, Controls::kDriving, kRelief},
    {"level_3", 3, "Jeep", LevelsArchitecture::kJeep, true, Controls::kDriving,
     "Drive the Jeep to the US Army helicopter!"},
    {"level_4", 4, "", 0, true, Controls::kHelicopter,
     "Fly Army helicopter and land safely on the Cruise Ship!"},
    {"level_5", 5, "Ship", LevelsArchitecture::kShip, false, Controls::kShip, kShipDuty},
    {"level_6", 6, "Jeep", LevelsArchitecture::kJeep, false, Controls::kDriving,
     "Let\u2019s perform the US Army Jeep transportation Duty!"},
    {"level_7", 7, "Tank", LevelsArchitecture::kTank, false, Controls::kDriving,
     "Drive Army Tank to Cruise Ship for Battle!"},
    {"level_8", 8, "Ship", LevelsArchitecture::kShip, false, Controls::kShip, kShipDuty},
    {"level_9", 9, "Tank", LevelsArchitecture::kTank, false, Controls::kDriving,
     "Let\u2019s perform the Tank transportation Duty!"},
    {"level_10", 10, "Jeep", LevelsArchitecture::kJeep, false, Controls::kDriving,
     "Time to fulfil your US Army Jeep transportation mission!"},
    {"level_11", 11, "Truck", LevelsArchitecture::kTruck, false, Controls::kDriving, kRelief},
    {"level_12", 12, "Bike", LevelsArchitecture::kBike, true, Controls::kDriving,
     "Let\u2019s fulfil your US army transportation Duty!"},
    {"level_13", 13, "Jeep", LevelsArchitecture::kJeep, false, Controls::kDriving,
     "Pickup Your mate and head towards the checkpost"},
};

class Level1Scene : public test_support::EngineFixture {
protected:
    Level1Scene() : EngineFixture(kContent, 7) {
        platform::RuntimeSettings runtime;
        runtime.audio = std::make_unique<platform::HeadlessAudioBackend>();
        platform::install_runtime(engine, std::move(runtime));
        ads = &test_support::install_simulated_ads(engine);
        test_support::install_scratch_analytics(engine, scratch.path());
        test_support::read_build_list(engine, kContent / "scenes" / "build_list.json");
        GameConstants::vehicleNo = -1;
    }

    // As a touch does it: down, and up over the control when `release`.
    void touch(const std::string& path, bool press, bool release) {
        for (auto* control : find(path).get_components<platform::Component>()) {
            auto* pointer = dynamic_cast<platform::PointerControl*>(control);
            if (pointer == nullptr) {
                continue;
            }
            if (press) {
                pointer->pointer_down();
            }
            if (release) {
                pointer->pointer_up(true);
            }
        }
    }
    // Level `level` from its load to its objective confirmed, 9 s in, which covers every
    // opening; then `settle` seconds more.
    void play_level(int level, double settle) {
        engine.store().set_int(keys::Selected_level, level);
        ASSERT_TRUE(load_scene("Level1"));
        advance(9.0);
        const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
        ASSERT_TRUE(active(ok));
        touch(ok, true, true);
        advance(settle);
    }
    // The vehicle whose radar is on screen; there must be exactly one, centred on its vehicle.
    platform::SceneObject* radar_centre() {
        const std::vector<RadarSystem*> radars = engine.find_objects_of_type<RadarSystem>();
        if (radars.size() != 1) {
            ADD_FAILURE() << radars.size() << " radars on screen";
            return nullptr;
        }
        EXPECT_EQ(radars.front()->Player.get(), &radars.front()->object());
        return radars.front()->object().parent();
    }

    platform::AdSimulator* ads = nullptr;
};

class Level1Content : public Level1Scene, public ::testing::WithParamInterface<Opening> {};

TEST_P(Level1Content, OpensAsItsLevelArchitectureSays) {
    const Opening& c = GetParam();
    engine.store().set_int(keys::Selected_level, c.level);
    ASSERT_TRUE(load_scene("Level1"));
    const std::string root = "Levels/Level" + std::to_string(c.level);
    auto* architecture = find(root).get_component<LevelsArchitecture>();
    ASSERT_NE(architecture, nullptr);
    // The cut-scene runs 5 s, the camera hands over 3 s later, the objective shows 2 s after the
    // vehicle and the controls 1 s after that: 9 s covers every opening.
    bool cut_scene_seen = false;
    for (int frame = 0; frame < 9 * 60; ++frame) {
        frames(1);
        if (frame == 60 && c.cut_scene) {
            cut_scene_seen = architecture->cutScene->active_in_hierarchy();
        }
    }
    EXPECT_TRUE(active(root));
    if (c.cut_scene) {
        EXPECT_TRUE(cut_scene_seen) << "no cut-scene one second in";
        EXPECT_FALSE(architecture->cutScene->active_in_hierarchy());
        EXPECT_TRUE(architecture->SceneStart->active_in_hierarchy());
    }

    if (!c.vehicle.empty()) {
        platform::SceneObject& vehicle = find("Vehicles/" + c.vehicle);
        EXPECT_TRUE(vehicle.active_in_hierarchy());
        EXPECT_EQ(GameConstants::vehicleNo, c.vehicle_no);
        const platform::Vec3 at = vehicle.transform().position();
        const platform::Vec3 spawn = architecture->truckspawn->transform().position();
        // Standing at its spawn: settled on its wheels (or afloat), not fallen through.
        EXPECT_LT(std::hypot(at.x - spawn.x, at.z - spawn.z), 2.0f);
        EXPECT_NEAR(at.y, spawn.y, 2.0f);
        EXPECT_TRUE(architecture->ParkingObjects.at(0)->active_in_hierarchy());
        EXPECT_EQ(radar_centre(), &vehicle) << "the radar follows the vehicle being driven";
    } else {
        EXPECT_TRUE(active("HelicopterData"));
        EXPECT_EQ(radar_centre(), &find("HelicopterData/HeliModal"));
        EXPECT_TRUE(active("HeliCameraRig/HeliCamera"));
        ASSERT_GE(architecture->ParkingObjects.size(), 2u);
        EXPECT_TRUE(architecture->ParkingObjects[1]->active_in_hierarchy())
            << "level 4 takes its first target from the scene";
    }

    switch (c.controls) {
        case Controls::kDriving: {
            EXPECT_TRUE(active(kCanvas + "Drvcontrol"));
            EXPECT_TRUE(active(kCanvas + "Drvcontrol/Race"));
            EXPECT_TRUE(active(kCanvas + "Drvcontrol/Brake"));
            EXPECT_TRUE(active("VhMainCam"));
            auto* rig = find("VhMainCam").get_component<platform::VehicleCamera>();
            EXPECT_EQ(rig->target.get(), &find("Vehicles/" + c.vehicle));
            platform::SceneObject& vehicle = find("Vehicles/" + c.vehicle);
            ASSERT_GT(vehicle.child_count(), 7u);
            EXPECT_EQ(vehicle.child(7).name(), "IntroCamera");
            // The truck's opening leaves its intro camera on; the rig must draw over it.
            if (vehicle.child(7).active_in_hierarchy()) {
                EXPECT_EQ(c.vehicle, "Truck");
                EXPECT_LT(
                    vehicle.child(7).get_component<platform::Camera>()->depth,
                    find("VhMainCam/Pivot/RigCamera").get_component<platform::Camera>()->depth);
            }
            break;
        }
        case Controls::kShip:
            EXPECT_TRUE(active(kCanvas + "SubmarineControls"));
            EXPECT_TRUE(active(kCanvas + "SubmarineControls/Up"));
            EXPECT_FALSE(active(kCanvas + "Drvcontrol"));
            break;
        case Controls::kHelicopter:
            EXPECT_TRUE(active(kCanvas + "Helicontrol"));
            EXPECT_TRUE(active(kCanvas + "Helicontrol/SpeedUp"));
            EXPECT_FALSE(active(kCanvas + "Drvcontrol"));
            break;
    }

    EXPECT_TRUE(active(kCanvas + "ObjectiveDialog"));
    EXPECT_EQ(find(kCanvas + "ObjectiveDialog/Panel/ObjectiveText")
                  .get_component<platform::Text>()
                  ->text(),
              c.objective);

    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("exception"), std::string::npos) << line;
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(line.find(" has no "), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
        EXPECT_EQ(line.find("samples are"), std::string::npos) << line;
        EXPECT_EQ(line.find("no clip"), std::string::npos) << line;
        EXPECT_EQ(line.find("no file"), std::string::npos) << line;
    }
}

// Nothing counts before the player can drive: the countdown keeps its full time through the
// opening and while the objective waits for its OK, and runs from the OK on.
TEST_P(Level1Content, TheCountdownWaitsForTheObjectivesOk) {
    const Opening& c = GetParam();
    engine.store().set_int(keys::Selected_level, c.level);
    ASSERT_TRUE(load_scene("Level1"));
    const auto& architecture =
        find("Levels/Level" + std::to_string(c.level)).require_component<LevelsArchitecture>();
    const auto& countdown = find("GameplayHUD/GamePlayScript").require_component<TimeScript>();
    const auto& shown = find(kCanvas + "TimerText").require_component<platform::Text>();
    const std::string full = std::to_string(static_cast<int>(architecture.timerval));
    const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
    advance(9.0);
    ASSERT_TRUE(active(ok));
    advance(20.0);
    EXPECT_EQ(countdown.TimerVal, architecture.timerval);
    EXPECT_EQ(shown.text(), full);

    touch(ok, true, true);
    advance(3.5);
    EXPECT_EQ(countdown.TimerVal, architecture.timerval - 3.0f);
    EXPECT_EQ(shown.text(), TimeScript::format_mm_ss(std::floor(countdown.TimerVal / 60.0f),
                                                     std::fmod(countdown.TimerVal, 60.0f)));
}

bool plays_at_night(int level) {
    return level == 2 || level == 8;
}

// The light a level is drawn with, from its start to its time-up, the objective left up for a
// minute, five minutes of pause and a reward of 90 s on the way: always one light (the desktop
// renderer lights with the first), high enough to light the ground, never so bright that the
// picture washes out nor so dim that the world goes black, and at night a moon's.
TEST_P(Level1Content, TheLightStaysInRangeThroughTheCountdownARewardAndAPause) {
    const Opening& c = GetParam();
    engine.store().set_int(keys::Selected_level, c.level);
    ASSERT_TRUE(load_scene("Level1"));
    auto& controller =
        find("GameplayHUD/GamePlayScript").require_component<Gameplay_Script_Handler>();
    auto& countdown = find("GameplayHUD/GamePlayScript").require_component<TimeScript>();
    std::size_t fewest_lights = 100;
    std::size_t most_lights = 0;
    float dimmest = 1e9f;
    float brightest = -1e9f;
    float lowest_elevation = 90.0f;
    const auto play = [&](double seconds) {
        for (long frame = std::lround(seconds * 60.0); frame > 0; --frame) {
            frames(1);
            const std::vector<platform::Light*> lights =
                platform::RenderSystem::of(engine).lights();
            fewest_lights = std::min(fewest_lights, lights.size());
            most_lights = std::max(most_lights, lights.size());
            if (lights.empty()) {
                continue;
            }
            dimmest = std::min(dimmest, lights[0]->intensity);
            brightest = std::max(brightest, lights[0]->intensity);
            const float elevation =
                std::asin(-lights[0]->direction().normalized().y) * platform::kRadToDeg;
            lowest_elevation = std::min(lowest_elevation, elevation);
        }
    };
    const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
    play(9.0);
    ASSERT_TRUE(active(ok));
    play(60.0);
    touch(ok, true, true);
    play(30.0);
    controller.pause_game_play();
    play(300.0);
    controller.resume_game_play();
    while (countdown.TimerVal > 20.0f) {
        play(1.0);
    }
    countdown.AddTime();
    while (countdown.TimerVal > 0.0f) {
        play(1.0);
    }

    EXPECT_EQ(fewest_lights, 1u);
    EXPECT_EQ(most_lights, 1u);
    EXPECT_GE(dimmest, 0.3f);
    EXPECT_LE(brightest, plays_at_night(c.level) ? 0.6f : 1.6f);
    EXPECT_GE(lowest_elevation, 5.0f) << "the light shines from under the horizon";
}

// A row added to kOpenings becomes a test case with no change here.
INSTANTIATE_TEST_SUITE_P(Levels, Level1Content, ::testing::ValuesIn(kOpenings),
                         test_support::CaseName{});

struct DialogCase {
    std::string name;
    std::string dialog;  // under the HUD's canvas
    void (*open)(Gameplay_Script_Handler& controller);
    // Null for the endings, which stay up.
    void (*close)(Gameplay_Script_Handler& controller);
};

const DialogCase kDialogs[] = {
    {"pause", "PauseDialog", [](Gameplay_Script_Handler& c) { c.pause_game_play(); },
     [](Gameplay_Script_Handler& c) { c.resume_game_play(); }},
    {"level_complete", "LevelComplete",
     [](Gameplay_Script_Handler& c) { c.level_complete_dailoug(); }, nullptr},
    {"rate_us", "RateUsDialog",
     [](Gameplay_Script_Handler& c) {
         c.engine().store().set_int(keys::RateIt, 4);
         c.level_complete_dailoug();
     },
     nullptr},
    {"level_failed", "LevelFail", [](Gameplay_Script_Handler& c) { c.level_fail_dailoug(); },
     nullptr},
    {"time_up", "TimesUpFail", [](Gameplay_Script_Handler& c) { c.TimesUp(); }, nullptr},
};

class Level1Dialogs : public Level1Scene, public ::testing::WithParamInterface<DialogCase> {
protected:
    // Pictures the radar drew in the last GUI pass.
    std::size_t radar_draws() {
        std::size_t count = 0;
        for (const platform::GuiDrawCall& call : platform::Gui::of(engine).draw_calls()) {
            if (call.texture &&
                call.texture->file().generic_string().starts_with("textures/kit/radar")) {
                ++count;
            }
        }
        return count;
    }
};

// The radar is drawn on the GUI pass, over the HUD's canvas, where the controller's dialogs
// are: while one of them is up the radar draws nothing, so that the player sees the dialog.
TEST_P(Level1Dialogs, TheRadarGivesWayToTheControllersDialogs) {
    const DialogCase& c = GetParam();
    engine.store().set_int(keys::Selected_level, 1);
    ASSERT_TRUE(load_scene("Level1"));
    auto& controller =
        find("GameplayHUD/GamePlayScript").require_component<Gameplay_Script_Handler>();
    const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
    advance(9.0);
    ASSERT_TRUE(active(ok));
    EXPECT_EQ(radar_draws(), 0u) << "drawn over the objective dialog";
    touch(ok, true, true);
    advance(1.0);
    EXPECT_GT(radar_draws(), 0u) << "not drawn while driving";

    c.open(controller);
    frames(2);
    ASSERT_TRUE(active(kCanvas + c.dialog));
    EXPECT_EQ(radar_draws(), 0u) << "drawn over the " << c.name << " dialog";
    if (c.close != nullptr) {
        c.close(controller);
        frames(2);
        EXPECT_GT(radar_draws(), 0u) << "not drawn again once the " << c.name << " dialog is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Each, Level1Dialogs, ::testing::ValuesIn(kDialogs),
                         test_support::CaseName{});

// Below 30 s left the countdown shows its watch-video button on the HUD, beside the countdown;
// the rewarded video it plays adds 90 s and the level goes on past the time that was left.
// A player who runs over the partner waiting at the stop has it destroyed before the pick-up:
// the pick-up still hands the bike back and shows the next objective.
TEST_F(Level1Scene, TheBikesPickUpGoesOnWhenThePartnerAtTheStopIsGone) {
    play_level(1, 1.0);
    auto& architecture = find("Levels/Level1").require_component<LevelsArchitecture>();
    ASSERT_TRUE(architecture.passengerAtStop);
    engine.destroy(*architecture.passengerAtStop);
    frames(1);
    architecture.bikeCutScene();
    advance(8.0);
    EXPECT_TRUE(active(kCanvas + "ObjectiveDialog/Panel/OK"));
    EXPECT_TRUE(architecture.passengerInBike && architecture.passengerInBike->active_self());
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("exception"), std::string::npos) << line;
    }
}

TEST_F(Level1Scene, TheHudsWatchVideoButtonBuysNinetySecondsOfPlay) {
    engine.store().set_int(keys::Selected_level, 1);
    ASSERT_TRUE(load_scene("Level1"));
    AdMobManager* manager = AdMobManager::sharedManager(engine);
    ASSERT_NE(manager, nullptr);
    manager->initializeAds(true, nullptr);
    const double latency = ads->settings().latency_seconds;
    ads->advance(latency);
    ads->advance(latency);
    const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
    advance(10.0);
    ASSERT_TRUE(active(ok));
    touch(ok, true, true);
    advance(1.0);

    auto& countdown = find("GameplayHUD/GamePlayScript").require_component<TimeScript>();
    const std::string button = kCanvas + "WatchVideo";
    EXPECT_FALSE(active(button));
    countdown.TimerVal = 25.0f;
    frames(1);
    ASSERT_TRUE(active(button)) << "shown on the HUD below 30 s";
    touch(button, true, true);
    ads->advance(ads->settings().show_seconds);
    frames(1);
    EXPECT_EQ(countdown.TimerVal, 115.0f);
    EXPECT_FALSE(active(button));

    advance(40.0);
    EXPECT_EQ(countdown.TimerVal, 75.0f);
    EXPECT_FALSE(active(kCanvas + "TimesUpFail"));
    EXPECT_FALSE(find("GameplayHUD/GamePlayScript")
                     .require_component<Gameplay_Script_Handler>()
                     .level_complete_or_fail_event);
}

// A level in which the helicopter is flown, with what has to happen before it is handed over.
struct Flight {
    std::string name;
    int level;
    // Level 7 flies after its first bay, which the test fills at once.
    bool after_first_bay;
};

class Level1Flight : public Level1Scene, public ::testing::WithParamInterface<Flight> {};

// Held UP on the panel lifts the helicopter off its pad; let go, it hovers. Nothing it stands on
// at the start is terrain, so neither fails the level.
TEST_P(Level1Flight, TheHelicopterLiftsOffItsPadOnThePanelsUpButtonWithoutACrash) {
    const Flight& c = GetParam();
    play_level(c.level, 0.0);
    auto& architecture =
        find("Levels/Level" + std::to_string(c.level)).require_component<LevelsArchitecture>();
    const std::string ok = kCanvas + "ObjectiveDialog/Panel/OK";
    if (c.after_first_bay) {
        advance(1.0);
        architecture.Parking_Done(false);
        advance(3.0);
        if (active(ok)) {
            touch(ok, true, true);
        }
    }
    platform::SceneObject& heli = find("HelicopterData/HeliModal");
    auto& flight = heli.require_component<HelicopterController>();
    ASSERT_TRUE(heli.active_in_hierarchy());
    ASSERT_TRUE(active(kCanvas + "Helicontrol/SpeedUp"));
    EXPECT_EQ(radar_centre(), &heli);
    advance(1.0);
    const platform::Vec3 pad = architecture.HelicopterSpawnPos->transform().position();
    const platform::Vec3 resting = heli.transform().position();
    EXPECT_NEAR(resting.y, pad.y, 0.3f) << "standing on its pad";
    EXPECT_LT(std::hypot(resting.x - pad.x, resting.z - pad.z), 0.5f);

    const std::string up = kCanvas + "Helicontrol/SpeedUp";
    touch(up, true, false);
    advance(5.0);
    touch(up, false, true);
    const float lifted = heli.transform().position().y;
    EXPECT_GT(lifted, pad.y + 10.0f) << "climbed off the pad";
    advance(3.0);
    EXPECT_GT(heli.transform().position().y, lifted - 5.0f) << "holds its height, let go";

    EXPECT_FALSE(flight.isBlast);
    EXPECT_FALSE(active(kCanvas + "LevelFail"));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("Blast"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Level1Flight,
                         ::testing::Values(Flight{"level_4", 4, false}, Flight{"level_7", 7, true}),
                         test_support::CaseName{});

struct View {
    std::string name;
    int level;
    std::string vehicle;
    std::string camera;
};

class Level1Views : public Level1Scene, public ::testing::WithParamInterface<View> {};

// The camera button, and then the C key, step through the three views: each puts the driving
// camera somewhere else about the vehicle, and the third step comes back to the first.
TEST_P(Level1Views, EachViewOfTheCameraButtonMovesTheDrivingCamera) {
    const View& c = GetParam();
    play_level(c.level, 2.0);
    platform::SceneObject& camera = find(c.camera);
    ASSERT_TRUE(camera.active_in_hierarchy());
    const platform::Transform& vehicle = find(c.vehicle).transform();
    // Where the camera stands from the vehicle: how far back and how high.
    const auto pose = [&] {
        const platform::Vec3 d = camera.transform().position() - vehicle.position();
        return platform::Vec2{std::hypot(d.x, d.z), d.y};
    };
    const platform::Vec2 first = pose();
    std::vector<platform::Vec2> seen = {first};
    for (int step = 0; step < 3; ++step) {
        if (step == 0) {
            touch(kCanvas + "CameraButton", true, true);
        } else {
            engine.input().tap_key(platform::Key::kC);
        }
        advance(2.5);
        seen.push_back(pose());
    }
    for (std::size_t i = 1; i < 3; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT((seen[i] - seen[j]).length(), 2.0f)
                << "views " << j << " and " << i << " put the camera at " << seen[j].x << ", "
                << seen[j].y << " and " << seen[i].x << ", " << seen[i].y;
        }
    }
    EXPECT_LT((seen[3] - first).length(), 0.5f) << "the third step is back at the first view";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Level1Views,
    ::testing::Values(View{"truck", 2, "Vehicles/Truck", "VhMainCam/Pivot/RigCamera"},
                      View{"helicopter", 4, "HelicopterData/HeliModal", "HeliCameraRig/HeliCamera"},
                      View{"ship", 5, "Vehicles/Ship", "Vehicles/Ship/ShipCamera"}),
    test_support::CaseName{});

struct Drive {
    std::string name;
    int level;
    std::string vehicle;
    // What the player holds: a key, or the ship's stick pushed ahead.
    bool stick;
};

class Level1Speedometer : public Level1Scene, public ::testing::WithParamInterface<Drive> {};

// The HUD reads the driven vehicle's speed: what it covers over the last tenth of a second.
TEST_P(Level1Speedometer, ReadsTheSpeedOfTheVehicleBeingDriven) {
    const Drive& c = GetParam();
    play_level(c.level, 2.0);
    const auto& shown = find(kCanvas + "Speedometer/Value").require_component<platform::Text>();
    EXPECT_EQ(shown.text(), "0 km/h");

    platform::SceneObject& vehicle = find("Vehicles/" + c.vehicle);
    auto* stick = find(kCanvas + "SubmarineControls/Joystick").get_component<platform::Joystick>();
    if (c.stick) {
        ASSERT_NE(stick, nullptr);
        stick->deflect(0.0f, 1.0f);
    } else {
        engine.input().queue_key(platform::Key::kW, true);
    }
    advance(3.0);
    const platform::Vec3 from = vehicle.transform().position();
    advance(0.1);
    const float kmh = (vehicle.transform().position() - from).length() / 0.1f * 3.6f;
    ASSERT_GT(kmh, 10.0f) << "the vehicle does not drive";
    const std::string& text = shown.text();
    ASSERT_GT(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), " km/h");
    EXPECT_NEAR(std::stof(text), kmh, 1.5f) << text;
}

INSTANTIATE_TEST_SUITE_P(Levels, Level1Speedometer,
                         ::testing::Values(Drive{"bike", 1, "Bike", false},
                                           Drive{"truck", 2, "Truck", false},
                                           Drive{"ship", 5, "Ship", true}),
                         test_support::CaseName{});

struct Obstacle {
    std::string name;
    int level;
    std::string vehicle;
    // The prop under the level root, and the point of it driven at, in its own frame.
    std::string prop;
    float x;
    // How far from that point, along the prop's z, the side driven at stands.
    float face;
};

class Level1Obstacle : public Level1Scene, public ::testing::WithParamInterface<Obstacle> {};

// Driven at full throttle from 12 m out, straight along the prop's z, a vehicle ends up before
// the prop's face, stopped or turned aside, not through it.
TEST_P(Level1Obstacle, AVehicleDrivenIntoASolidPropDoesNotPassThroughIt) {
    const Obstacle& c = GetParam();
    play_level(c.level, 1.0);
    const std::string root = "Levels/Level" + std::to_string(c.level) + "/";
    const platform::Transform& prop = find(root + c.prop).transform();
    const platform::Vec3 target = prop.position() + prop.right() * c.x;
    const platform::Vec3 ahead = prop.forward();
    platform::SceneObject& vehicle = find("Vehicles/" + c.vehicle);
    ASSERT_TRUE(vehicle.active_in_hierarchy());
    vehicle.transform().set_position(target - ahead * 12.0f + platform::Vec3{0.0f, 1.0f, 0.0f});
    vehicle.transform().set_rotation(prop.rotation());
    engine.notify_teleport(vehicle);
    advance(1.0);

    engine.input().queue_key(platform::Key::kW, true);
    advance(5.0);
    engine.input().queue_key(platform::Key::kW, false);
    const platform::Vec3 at = vehicle.transform().position() - target;
    const float along = at.x * ahead.x + at.z * ahead.z;
    EXPECT_LT(along, -c.face) << "the vehicle ended " << along << " m past the point driven at";
    EXPECT_GT(along, -12.5f) << "the vehicle did not drive";
}

INSTANTIATE_TEST_SUITE_P(Levels, Level1Obstacle,
                         ::testing::Values(Obstacle{"tent", 1, "Bike", "Props/tent", 0.0f, 3.5f},
                                           Obstacle{"checkpost_bollard", 3, "Jeep", "Checkpost0",
                                                    3.8f, 0.2f}),
                         test_support::CaseName{});

}  // namespace
