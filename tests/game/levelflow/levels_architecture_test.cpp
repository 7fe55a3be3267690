/*
 * Steps the gameplay scene through its level openings and parking hand-overs and checks which
 * vehicle, camera, controls, bay and dialog are active at each moment. The parking tests run a
 * level until its objective dialog is up, confirm it, call Parking_Done directly and read the
 * scene; one test instead places a truck in the bays and lets the physics get there. Delays are
 * checked by stepping to just before and just after they are due. The drawing distance is tested
 * both as a plain rule and on the camera of a loaded scene.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/world/Arrowm.h"
#include "platform/packages/helicopter/helicopter_look_at.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "tests/game/levelflow/levelflow_test_support.h"

namespace levelflow_test {
namespace {

class LevelsArchitectureTest : public LevelFlowTest {
protected:
    explicit LevelsArchitectureTest(Memory memory = {}) : LevelFlowTest(memory) {}

    // Returned as a pointer so that tests compare which object is followed, not where it stands.
    platform::SceneObject* rig_target() {
        return find("VhMainCam").get_component<platform::VehicleCamera>()->target.get();
    }
    platform::SceneObject* heli_arrow_target() {
        return find("HeliArrow").get_component<platform::HelicopterLookAt>()->target.get();
    }
    // Bays are numbered from 0 within their level: bay(2, 1) gives "Levels/Level2/Bay1".
    std::string bay(int level, int index) {
        return "Levels/Level" + std::to_string(level) + "/Bay" + std::to_string(index);
    }
    // True only while both buttons are active, so an expected false is met as soon as one of them
    // is hidden.
    bool driving_buttons_shown() { return active("Canvas/Accelerate") && active("Canvas/Brake"); }
    bool ship_buttons_shown() { return active("Canvas/ShipLeft") && active("Canvas/ShipRight"); }

    // Runs frames until the opening of the current level has shown its objective dialog and
    // confirms it; the first vehicle is then frozen in bay 0 as the bay would freeze it.
    void open_and_confirm(int number, double seconds) {
        start_level(number);
        // The time must reach past the moment the dialog opens: 6.5 for level 2, where it is due
        // at 6.0, and 2.5 for level 9, where it is due at 2.0. The dialog has to be up before its
        // button is clicked.
        advance(seconds);
        ASSERT_TRUE(active("Canvas/ObjectiveDialog"));
        confirm_objective();
        frames(1);
    }
};

// Seconds from the scene's load to the first frame in which `condition` holds, or nullopt.
class Timeline {
public:
    // The name is the key for first(), and the condition is kept and run later, so whatever it
    // captures by reference must outlive the sampling.
    void watch(std::string name, std::function<bool()> condition) {
        entries_.push_back({std::move(name), std::move(condition), std::nullopt});
    }
    void sample(double now) {
        for (Entry& e : entries_) {
            // Once a condition has held it is not evaluated again, so the first time stays even if
            // the state changes back.
            if (!e.first && e.condition()) {
                e.first = now;
            }
        }
    }
    std::optional<double> first(const std::string& name) const {
        for (const Entry& e : entries_) {
            if (e.name == name) {
                return e.first;
            }
        }
        // An unknown name gives the same answer as a condition that never held, so names here and
        // in watch() must match exactly.
        return std::nullopt;
    }

private:
    struct Entry {
        std::string name;
        std::function<bool()> condition;
        std::optional<double> first;
    };
    std::vector<Entry> entries_;
};

// --- Openings --------------------------------------------------------------------------------

TEST_F(LevelsArchitectureTest, OpeningsOfTheLevelsWithTheirTimings) {
    struct Case {
        int level;
        std::string vehicle;  // "" for the helicopter
        int vehicle_no;
        // An empty time means the event must not be seen during the nine sampled seconds. The rig
        // and intro camera times are compared only for levels that open with a vehicle.
        std::optional<double> cut_scene_ends;
        std::optional<double> rig_follows;
        std::optional<double> intro_camera_off;
        double objective;
        std::optional<double> driving_buttons;
        std::optional<double> ship_buttons;
    };
    // Level 4 expects its ship buttons one frame after the cut-scene ends: 4.0 + 1/60, about 4.017
    // seconds.
    constexpr double kFrameSeconds = 1.0 / 60.0;
    const Case cases[] = {
        {1, "Bike", LevelsArchitecture::kBike, 4.0, 7.0, 7.0, 6.0, 7.0, std::nullopt},
        {2, "Truck", LevelsArchitecture::kTruck, 4.0, 4.0, std::nullopt, 6.0, 7.0, std::nullopt},
        {3, "Jeep", LevelsArchitecture::kJeep, 4.0, 7.0, 7.0, 6.0, 7.0, std::nullopt},
        {4, "", 0, 4.0, std::nullopt, std::nullopt, 6.0, std::nullopt, 4.0 + kFrameSeconds},
        {9, "Tank", LevelsArchitecture::kTank, std::nullopt, 3.0, 3.0, 2.0, 3.0, std::nullopt},
        {11, "Truck", LevelsArchitecture::kTruck, std::nullopt, 0.0, std::nullopt, 2.0, 3.0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        store().set_int(keys::Selected_level, c.level);
        // Loaded directly and not through start_level, which would run the first frame before the
        // timeline could sample it.
        ASSERT_TRUE(load_scene("Level1"));
        Timeline timeline;
        timeline.watch("cut-scene ends",
                       [&] { return !active("CutScene") && active("SceneStart"); });
        if (!c.vehicle.empty()) {
            timeline.watch("vehicle", [&] { return active("Vehicles/" + c.vehicle); });
            timeline.watch("rig follows", [&] {
                return active("VhMainCam") && rig_target() == &find("Vehicles/" + c.vehicle);
            });
            // The vehicle must be active as well, or a camera that is off because its vehicle has
            // not appeared yet would count as the end of the intro.
            timeline.watch("intro camera off", [&] {
                return active("Vehicles/" + c.vehicle) &&
                       !active("Vehicles/" + c.vehicle + "/IntroCamera");
            });
        }
        timeline.watch("objective", [&] { return active("Canvas/ObjectiveDialog"); });
        timeline.watch("driving buttons",
                       [&] { return driving_buttons_shown() && active("Canvas/Drvcontrol"); });
        timeline.watch("ship buttons", [&] { return ship_buttons_shown(); });
        timeline.watch("helicopter", [&] { return active("HelicopterData"); });
        double now = 0.0;
        // 540 frames cover nine seconds, two more than the latest expected event at 7.0. The time
        // is worked out from the frame number, so no rounding error adds up.
        for (int frame = 1; frame <= 9 * 60; ++frame) {
            frames(1);
            now = frame / 60.0;
            timeline.sample(now);
        }
        const auto near = [&](const std::string& name, std::optional<double> expected) {
            const std::optional<double> seen = timeline.first(name);
            if (!expected) {
                EXPECT_FALSE(seen) << name << " at " << seen.value_or(-1);
                return;
            }
            // Leaves only the lambda, so the remaining events of this level are still checked.
            ASSERT_TRUE(seen) << name << " never";
            // A scaled wait resumes in the first frame at or after its end.
            EXPECT_NEAR(*seen, *expected, 1.5 / 60.0) << name;
        };
        near("cut-scene ends", c.cut_scene_ends);
        near("objective", c.objective);
        near("driving buttons", c.driving_buttons);
        near("ship buttons", c.ship_buttons);
        if (!c.vehicle.empty()) {
            // Without a cut-scene the vehicle is expected at 0.0; the first sample, at 1/60 or
            // about 0.017, is within the tolerance.
            near("vehicle", c.cut_scene_ends.value_or(0.0));
            near("rig follows", c.rig_follows);
            near("intro camera off", c.intro_camera_off);
            EXPECT_EQ(GameConstants::vehicleNo, c.vehicle_no);
            EXPECT_TRUE(active(bay(c.level, 0)));
            EXPECT_EQ(find("Vehicles/" + c.vehicle).transform().position().x, 0.0f);
            EXPECT_FALSE(timeline.first("helicopter"));
        } else {
            near("helicopter", 4.0 + 1.0 / 60.0);
            // The helicopter level opens on bay 1 and not on bay 0, and the arrow has to agree
            // with that.
            EXPECT_FALSE(active(bay(c.level, 0)));
            EXPECT_EQ(heli_arrow_target(), &find(bay(c.level, 1)));
            EXPECT_FALSE(active("Canvas/Drvcontrol"));
            EXPECT_TRUE(active("Canvas/Helicontrol"));
        }
    }
}

TEST_F(LevelsArchitectureTest, HandsTheLevelTimeToTheCountdownAndAimsTheGroundArrowAtBayZero) {
    start_level(2);
    // Read after a single frame, while the countdown still has its full time.
    EXPECT_EQ(countdown().TimerVal, 95.0f);
    EXPECT_EQ(find("Arrow").require_component<Arrowm>().target.get(), &find(bay(2, 0)));
    EXPECT_EQ(text_of("Canvas/TimerText"), "95");
}

// --- Parking_Done ----------------------------------------------------------------------------

struct ParkingCase {
    int level;
    // Seconds to run before the objective is confirmed, passed on to open_and_confirm.
    double opening;
    std::string first_vehicle;
};
const ParkingCase kParkingCases[] = {
    {3, 6.5, "Jeep"},    // single parking
    {6, 2.5, "Jeep"},    // trailer truck
    {9, 2.5, "Tank"},    // tank-transport truck
    {7, 2.5, "Tank"},    // helicopter
    {1, 6.5, "Bike"},    // bike pick-up
    {11, 2.5, "Truck"},  // ship
};

TEST_F(LevelsArchitectureTest,
       AnIntermediateBayOpensTheNextReleasesTheVehicleAndShowsTheObjective) {
    for (const ParkingCase& c : kParkingCases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        open_and_confirm(c.level, c.opening);
        body(c.first_vehicle).is_kinematic = true;  // as the bay holds it
        // Parking_Done does not close the bay that was parked in, so the test does it here.
        find(bay(c.level, 0)).set_active(false);

        // False reports a bay with another one to come; true reports the last bay of the level.
        level(c.level).Parking_Done(false);
        EXPECT_TRUE(active(bay(c.level, 1)));
        EXPECT_EQ(heli_arrow_target(), &find(bay(c.level, 1)));
        EXPECT_FALSE(body(c.first_vehicle).is_kinematic);
        EXPECT_EQ(level(c.level).Counter, 2);
        EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
        EXPECT_EQ(text_of("Canvas/ObjectiveDialog/Panel/ObjectiveText"),
                  "Now drive to the second bay!");
        EXPECT_TRUE(countdown().Stop);
        // Only level 3 logs this line. The log is cleared after each case, so a count never
        // includes an earlier level.
        EXPECT_EQ(count("single parking"), c.level == 3 ? 1u : 0u);
        log.clear();
    }
}

TEST_F(LevelsArchitectureTest, NoObjectiveAfterABayWhenACutSceneFollows) {
    start_level(3);
    // Set after the load, because the flag belongs to the level object of the scene just loaded,
    // and before Parking_Done is called.
    level(3).CutSceneAfterParking = true;
    advance(6.5);
    confirm_objective();
    level(3).Parking_Done(false);
    EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
    // Confirming the opening objective let the countdown run, and with no new dialog nothing may
    // hold it again.
    EXPECT_FALSE(countdown().Stop);
    EXPECT_TRUE(active(bay(3, 1)));
}

TEST_F(LevelsArchitectureTest, SingleParkingChangesNoVehicle) {
    open_and_confirm(3, 6.5);
    level(3).Parking_Done(false);
    // A takeover can come a frame after the call, as the helicopter's does, so a few frames pass
    // before the absence of one is checked.
    frames(5);
    EXPECT_EQ(GameConstants::vehicleNo, LevelsArchitecture::kJeep);
    EXPECT_TRUE(active("Vehicles/Jeep"));
    EXPECT_TRUE(active("Canvas/ResetButton"));
    EXPECT_TRUE(active("DummyTruck"));
}

TEST_F(LevelsArchitectureTest, TrailerTruckTakesOverAtItsSpawn) {
    open_and_confirm(6, 2.5);
    advance(1.0);
    level(6).Parking_Done(false);
    EXPECT_EQ(GameConstants::vehicleNo, LevelsArchitecture::kTrailerTruck);
    EXPECT_FALSE(active("Vehicles/Jeep"));
    EXPECT_TRUE(active("Vehicles/TrailerTruck"));
    EXPECT_FALSE(active("DummyTruck"));
    // The spawn is told apart by its x of 20; vehicles of an opening stand at x 0.
    EXPECT_EQ(find("Vehicles/TrailerTruck").transform().position().x, 20.0f);
    EXPECT_EQ(rig_target(), &find("Vehicles/TrailerTruck"));
    EXPECT_FALSE(active("Canvas/ResetButton"));
}

TEST_F(LevelsArchitectureTest, TankTransportTruckReplacesTheTank) {
    open_and_confirm(9, 2.5);
    // Lets the opening finish first: the driving buttons and camera change of level 9 are due at
    // 3.0, and 2.5 + 1.0 = 3.5 is past that. A later opening step could otherwise mix with the
    // takeover.
    advance(1.0);
    level(9).Parking_Done(false);
    EXPECT_EQ(GameConstants::vehicleNo, LevelsArchitecture::kTankTransportTruck);
    EXPECT_FALSE(active("Vehicles/Tank"));
    EXPECT_TRUE(active("Vehicles/TankTransport"));
    EXPECT_FALSE(body("TankTransport").is_kinematic);
    const platform::Vec3 at = find("Vehicles/TankTransport").transform().position();
    EXPECT_EQ(at.x, 20.0f);
    // The angle is compared with a tolerance because Euler angles are computed from the rotation
    // and may be off by rounding.
    EXPECT_NEAR(find("Vehicles/TankTransport").transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(active("VhMainCam"));
    EXPECT_EQ(rig_target(), &find("Vehicles/TankTransport"));
    EXPECT_FALSE(active("DummyTruck"));
    EXPECT_FALSE(active("Canvas/ResetButton"));
}

TEST_F(LevelsArchitectureTest, HelicopterTakesOverOneFrameLater) {
    open_and_confirm(7, 2.5);
    advance(1.0);
    level(7).Parking_Done(false);
    // Right after the call the scene is still unchanged; the helicopter and the reset button
    // switch over in the next frame.
    EXPECT_FALSE(active("HelicopterData"));
    EXPECT_TRUE(active("Canvas/ResetButton"));

    frames(1);
    EXPECT_TRUE(active("HelicopterData"));
    EXPECT_FALSE(active("DummyHeli"));
    EXPECT_FALSE(active("Vehicles/Jeep"));
    EXPECT_EQ(find("HeliModal").transform().position().y, 10.0f);
    EXPECT_NEAR(find("HeliModal").transform().euler_angles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(active("Canvas/Helicontrol"));
    EXPECT_FALSE(active("Canvas/Drvcontrol"));
    EXPECT_FALSE(active("VhMainCam"));
    EXPECT_TRUE(active("Helicopter/Rotor"));
    EXPECT_EQ(heli_arrow_target(), &find(bay(7, 1)));
    // The helicopter uses the same left and right buttons as the ship.
    EXPECT_TRUE(ship_buttons_shown());
    EXPECT_FALSE(active("Canvas/ResetButton"));
}

TEST_F(LevelsArchitectureTest, BikePickUpTakesSixRealSecondsEvenWhilePaused) {
    start_level(1);
    level(1).CutSceneAfterParking = true;
    advance(6.5);
    confirm_objective();
    advance(1.0);
    level(1).Parking_Done(false);
    EXPECT_FALSE(active("Vehicles/Bike"));
    EXPECT_FALSE(active("Canvas/Drvcontrol"));
    EXPECT_FALSE(active("PassengerAtStop"));
    EXPECT_TRUE(active("BikeCutscene"));
    EXPECT_FALSE(active("Canvas/ResetButton"));

    controller().pause_game_play();
    // All of this time passes while the game is paused: 5.9 seconds fall short of the six and 5.9
    // + 0.2 = 6.1 are past them. A wait on scaled time would stand still here and never bring the
    // bike back.
    advance(5.9);
    EXPECT_FALSE(active("Vehicles/Bike"));
    advance(0.2);
    EXPECT_TRUE(active("Vehicles/Bike"));
    EXPECT_TRUE(active("Canvas/Drvcontrol"));
    EXPECT_FALSE(active("BikeCutscene"));
    EXPECT_TRUE(active("PassengerInBike"));
    EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
    advance(1.0);
    // The objective is due; it waits under the pause dialog, the countdown held already.
    EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
    EXPECT_TRUE(countdown().Stop);
    // The waiting dialog must open within this call, since no frame is run before the check. It
    // then keeps the countdown held although the pause is over.
    controller().resume_game_play();
    EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
    EXPECT_EQ(text_of("Canvas/ObjectiveDialog/Panel/ObjectiveText"),
              "Now drive to the second bay!");
    EXPECT_TRUE(countdown().Stop);
}

TEST_F(LevelsArchitectureTest, ShipTakesOverInLevelElevenAndTheObjectiveReopens) {
    start_level(11);
    level(11).CutSceneAfterParking = true;
    advance(2.5);
    confirm_objective();
    advance(1.0);
    level(11).Parking_Done(false);
    EXPECT_FALSE(active("Vehicles/Truck"));
    EXPECT_TRUE(active("Vehicles/Ship"));
    EXPECT_EQ(GameConstants::vehicleNo, LevelsArchitecture::kShip);
    EXPECT_EQ(find("Vehicles/Ship").transform().position().x, 20.0f);
    EXPECT_TRUE(active("ShipCamera"));
    EXPECT_TRUE(active("Canvas/SubmarineControls"));
    EXPECT_FALSE(active("Canvas/Drvcontrol"));
    EXPECT_TRUE(ship_buttons_shown());
    // Still active because Parking_Done was called directly and leaves closing the bay to others.
    EXPECT_TRUE(active(bay(11, 0)));
    EXPECT_FALSE(active("Canvas/ResetButton"));

    // The dialog is due two seconds after the parking: 1.9 is just short of it and 2.1 just past
    // it.
    advance(1.9);
    EXPECT_FALSE(active("Canvas/ObjectiveDialog"));
    advance(0.2);
    EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
    // An opening brings up the driving controls one second after its objective. This wait runs
    // past that point, so a repeat of the step would show up in the check below.
    advance(1.0);
    EXPECT_FALSE(active("Canvas/Drvcontrol"));  // the ship keeps the driving controls hidden
}

TEST_F(LevelsArchitectureTest, TheLastBayHidesTheButtonsAndCompletesOneSecondLater) {
    open_and_confirm(2, 6.5);
    advance(1.0);
    // The buttons have to be visible first, or finding them hidden after the call would prove
    // nothing.
    ASSERT_TRUE(driving_buttons_shown());
    store().set_int(keys::RateUs, 1);
    level(2).Parking_Done(true);
    EXPECT_FALSE(driving_buttons_shown());
    // The last bay leaves the counter at 1, where an intermediate bay takes it to 2.
    EXPECT_EQ(level(2).Counter, 1);
    advance(0.9);
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    advance(0.2);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
}

// --- A two-bay level through the physics -----------------------------------------------------

TEST_F(LevelsArchitectureTest, ATruckPlacedInBothBaysCompletesTheLevel) {
    store().set_int(keys::RateUs, 1);
    // Level 2 is stored as the highest unlocked level so that completing it has to raise the value
    // to 3.
    store().set_int(keys::unlockLevel, 2);
    open_and_confirm(2, 6.5);
    platform::SceneObject& truck = find("Vehicles/Truck");
    auto* bar = find("Canvas/Bay0Bar").get_component<platform::Image>();

    truck.transform().set_position({0.0f, 0.0f, 30.0f});
    // The position was written straight to the transform, so the engine is told of the jump before
    // it steps again.
    engine.notify_teleport(truck);
    advance(1.0);
    EXPECT_TRUE(active("Canvas/Bay0Bar"));
    EXPECT_TRUE(body("Truck").is_kinematic);
    // About half full after one second means full after about two, which the next wait passes with
    // 1.0 + 1.2 = 2.2.
    EXPECT_GT(bar->fill_amount(), 0.4f);
    EXPECT_LT(bar->fill_amount(), 0.6f);
    advance(1.2);  // 101 stays fill the bar, the 102nd reports it
    EXPECT_FALSE(active(bay(2, 0)));
    EXPECT_TRUE(active(bay(2, 1)));
    EXPECT_FALSE(active("Canvas/Bay0Bar"));
    EXPECT_FALSE(body("Truck").is_kinematic);
    EXPECT_TRUE(active("Canvas/ObjectiveDialog"));
    confirm_objective();

    truck.transform().set_position({0.0f, 0.0f, 60.0f});
    engine.notify_teleport(truck);
    // Long enough to fill the second bar but not for the further second before completion, so the
    // panel must still be closed; the next wait brings it up.
    advance(2.2);
    EXPECT_FALSE(active(bay(2, 1)));
    EXPECT_FALSE(active("Canvas/LevelComplete"));
    advance(1.0);
    EXPECT_TRUE(active("Canvas/LevelComplete"));
    EXPECT_EQ(store().get_int(keys::XP), 500);
    EXPECT_EQ(store().get_int(keys::unlockLevel), 3);
    // Compares the whole list, so an extra or repeated event fails as well as a missing one.
    EXPECT_EQ(events(), std::vector<std::string>{"Level_Complete2"});
}

// --- Drawing distance ------------------------------------------------------------------------

TEST(FarDistanceRule, ByGraphicsAndSystemMemory) {
    struct Case {
        int graphics_mb;
        int system_mb;
        float expected;
    };
    constexpr float kScene = 1000.0f;
    // The rows lie on both sides of the limits. 256 MB of graphics memory or 2048 MB of system
    // memory alone is enough for 250, while 257 with 8192 and 1024 with 2049 are not. At 257 MB of
    // graphics memory, 3072 MB of system memory gives 300 and 3073 keeps the scene's own distance.
    const Case cases[] = {
        {256, 8192, 250.0f}, {4096, 2048, 250.0f}, {100, 1000, 250.0f}, {257, 3073, kScene},
        {257, 8192, kScene}, {257, 3072, 300.0f},  {258, 4096, 300.0f}, {1024, 2049, 300.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelsArchitecture::far_distance_for(c.graphics_mb, c.system_mb, kScene),
                  c.expected)
            << c.graphics_mb << " MB graphics, " << c.system_mb << " MB system";
    }
}

class SmallMemoryTest : public LevelsArchitectureTest {
protected:
    // Graphics memory is ample at 4096 MB, so the 2048 MB of system memory alone must bring the
    // distance down.
    SmallMemoryTest() : LevelsArchitectureTest(Memory{4096, 2048}) {}
};

TEST_F(SmallMemoryTest, TwoGigabytesOfSystemMemoryDrawTo250) {
    start_level(2);
    auto* camera = find("VhMainCam/Pivot/RigCamera").get_component<platform::Camera>();
    // The limit is not applied at load: the camera keeps the scene's distance at first and has the
    // lower one by 4.1 seconds, just after the cut-scene of level 2 ends at 4.0.
    EXPECT_EQ(camera->far_clip, 1000.0f);
    advance(4.1);
    EXPECT_EQ(camera->far_clip, 250.0f);
}

}  // namespace
}  // namespace levelflow_test
