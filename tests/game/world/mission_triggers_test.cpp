// The triggers that tell the level flow what happened, in a level with the real controller and
// architecture: parking bays, obstacles, water, cargo on the terrain and the landing zone.

#include <string>

#include <gtest/gtest.h>

#include "game/world/HitCollider.h"
#include "game/world/Parking.h"
#include "tests/game/world/mission_level.h"

namespace {

using platform::Vec3;
using world_test::MissionLevel;

// Loads the real level for each scenario, teleports the truck, cargo, car or helicopter onto a
// trigger, runs engine frames and reads what came of it. A contact passes from the trigger to the
// controller or the architecture, and the checks read their fields, the canvas, the sounds, the
// stored XP and unlocked level, and the analytics file. A moved body has no effect until the next
// frame runs, so place() is followed by steps() or seconds() before anything is checked. Cases
// looped inside one test share the engine, its store and the analytics file; start_level() only
// reloads the scene.
const Vec3 kBay1{0.0f, 0.0f, 0.0f};
// The bay positions are repeated here from the scene, so moving a bay in Level1.json means
// changing these as well.
const Vec3 kBay2{0.0f, 0.0f, 40.0f};
// Has to stay clear of the triggers: leaving a bay or an obstacle is simulated by putting the
// truck here.
const Vec3 kOpenRoad{0.0f, 0.0f, -60.0f};

// --- Parking bays -----------------------------------------------------------------------------

class ParkingTest : public MissionLevel {
protected:
    platform::SceneObject& bay1() { return find("Levels/Level 2/Bay 1"); }
    platform::SceneObject& bay2() { return find("Levels/Level 2/Bay 2"); }
};

// The bar gains 0.01 per step of contact. Filling the bar and completing the bay are separate
// steps: the bar reaches 1 on the 101st and the bay reports to the architecture on the 102nd.
TEST_F(ParkingTest, TheBarFillsOver101StaysAndTheBayCompletesOnThe102nd) {
    start_level();
    ASSERT_TRUE(bay1().active_self());
    place(truck(), kBay1);

    // Entering and the first addition fall into the same step, so the bar already reads 0.01 here.
    steps(1);
    EXPECT_TRUE(find("Canvas/Parking Bar").active_self());
    EXPECT_TRUE(truck_body().is_kinematic) << "the bay holds the truck while the bar fills";
    EXPECT_EQ(bar().fill_amount(), 0.01f);

    // 1 + 99 steps make 100 additions, and the rounding of 0.01f leaves the sum slightly under 1.
    steps(99);
    EXPECT_NE(bar().fill_amount(), 1.0f) << "100 single-precision additions fall just short";
    EXPECT_GT(bar().fill_amount(), 0.9999f);
    // The 101st addition would overshoot to about 1.01 and is cut to exactly 1. The bay is still
    // active and Counter still 1, because completion waits for one more step of contact.
    steps(1);
    EXPECT_EQ(bar().fill_amount(), 1.0f);
    EXPECT_TRUE(bay1().active_self());
    EXPECT_EQ(architecture().Counter, 1);

    steps(1);
    EXPECT_FALSE(bay1().active_self());
    EXPECT_FALSE(find("Canvas/Parking Bar").active_self());
    EXPECT_EQ(bar().fill_amount(), 0.0f);
    // The architecture took the report: the next bay, the mid-level objective, the truck freed.
    EXPECT_EQ(architecture().Counter, 2);
    EXPECT_TRUE(bay2().active_self());
    EXPECT_TRUE(find("Canvas/Objective").active_self());
    EXPECT_EQ(at<platform::Text>("Canvas/Objective/Body/Text").text(),
              "Drive on to the army base!");
    // The bay made the truck kinematic on entry, so without this release the player could not
    // drive on to bay 2.
    EXPECT_FALSE(truck_body().is_kinematic);
    EXPECT_FALSE(controller().level_complete_or_fail_event);
}

TEST_F(ParkingTest, LeavingABayHidesAndEmptiesTheBarAndComingBackStartsFromZero) {
    start_level();
    place(truck(), kBay1);
    steps(50);
    // Fifty rounded additions do not give exactly 0.5, hence the tolerance.
    EXPECT_NEAR(bar().fill_amount(), 0.5f, 1e-5f);

    place(truck(), kOpenRoad);
    steps(1);
    EXPECT_FALSE(find("Canvas/Parking Bar").active_self());
    EXPECT_EQ(bar().fill_amount(), 0.0f);
    EXPECT_TRUE(truck_body().is_kinematic) << "leaving does not release the truck";
    EXPECT_TRUE(bay1().active_self());

    place(truck(), kBay1);
    steps(1);
    EXPECT_TRUE(find("Canvas/Parking Bar").active_self());
    EXPECT_EQ(bar().fill_amount(), 0.01f);
    // With the step above this makes 101 steps since the return, so the bar is just full and the
    // next step completes the bay. Had the first 50 steps been kept, the bay would have been gone
    // about halfway through these.
    steps(100);
    EXPECT_TRUE(bay1().active_self());
    steps(1);
    EXPECT_FALSE(bay1().active_self());
}

// The step count is the number of additions needed to reach 1 or pass it. At 0.3 the bar goes 0.3,
// 0.6, 0.9 and then 1.2, cut to 1, which makes 4; at 0.07 fourteen steps give 0.98 and the
// fifteenth is cut. At 0.01 rounding costs one step more than the exact 100.
TEST_F(ParkingTest, AnyPositiveSpeedEndsOnExactlyOneWithTheLastAdditionClamped) {
    struct Case {
        float speed;
        int stays_to_fill;
    };
    const Case cases[] = {{0.01f, 101}, {0.07f, 15}, {0.25f, 4}, {0.3f, 4},
                          {0.5f, 2},    {1.0f, 1},   {2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        start_level();
        // Set after start_level(), since loading the scene brings in a new bay with the speed from
        // the scene.
        at<Parking>("Levels/Level 2/Bay 1").speed = c.speed;
        place(truck(), kBay1);
        // For speeds of 1 and above this runs no step at all, so the check below sees the still
        // empty bar.
        steps(c.stays_to_fill - 1);
        EXPECT_LT(bar().fill_amount(), 1.0f);
        steps(1);
        EXPECT_EQ(bar().fill_amount(), 1.0f);
        EXPECT_TRUE(bay1().active_self());
        steps(1);
        EXPECT_FALSE(bay1().active_self());
        EXPECT_EQ(architecture().Counter, 2);
    }
}

TEST_F(ParkingTest, OnlyTheLastBayCompletesTheLevelOneSecondAfterItFills) {
    start_level();
    place(truck(), kBay1);
    steps(102);
    EXPECT_FALSE(controller().level_complete_or_fail_event) << "bay 1 is not the last";
    // Finishing bay 1 opened the mid-level objective dialog; it is confirmed here before the drive
    // to bay 2.
    controller().Ok_dailoug_pressed();

    place(truck(), kBay2);
    steps(102);
    EXPECT_FALSE(bay2().active_self());
    EXPECT_FALSE(controller().level_complete_or_fail_event);
    // The two waits bracket the delay: nothing is shown 0.9 s after the bay went, and the dialog
    // is up by 1.1 s.
    seconds(0.9);
    EXPECT_FALSE(find("Canvas/Level Complete").active_self());
    seconds(0.2);
    EXPECT_TRUE(find("Canvas/Level Complete").active_self());
    EXPECT_EQ(engine.store().get_int(keys::XP), 500);
    // start_level() stored 2 as the unlocked level, so completing level 2 raises it to 3.
    EXPECT_EQ(engine.store().get_int(keys::unlockLevel), 3);
    EXPECT_EQ(events_named("Level_Complete2"), 1);
}

TEST_F(ParkingTest, AnythingButThePlayerLeavesTheBayAlone) {
    start_level();
    platform::SceneObject& car = find("Car");
    place(car, kBay1);
    // Well beyond the 102 steps that would complete the bay for the truck.
    steps(150);
    EXPECT_FALSE(find("Canvas/Parking Bar").active_self());
    EXPECT_EQ(bar().fill_amount(), 0.0f);
    EXPECT_TRUE(bay1().active_self());
}

TEST_F(ParkingTest, ABayOutsideALevelRootIsReported) {
    start_level();
    platform::SceneObject& stray = engine.create_object("Stray Bay");
    // Kept inactive while it is assembled, so that the trigger box and the bar are in place when
    // Parking starts.
    stray.set_active(false);
    stray.transform().set_position({0.0f, 0.0f, 80.0f});
    auto& box = stray.add_component<platform::BoxCollider>();
    box.is_trigger = true;
    box.size = {6.0f, 3.0f, 8.0f};
    stray.add_component<Parking>().ParkingBar = &find("Canvas/Parking Bar");
    stray.set_active(true);
    place(truck(), {0.0f, 0.0f, 80.0f});
    steps(1);
    EXPECT_TRUE(
        log.contains("Parking on Stray Bay: the bay's parent carries no LevelsArchitecture"));
    // A bay without an architecture has nobody to report to, so it must not hold the truck either.
    EXPECT_FALSE(truck_body().is_kinematic);
}

// Needs neither a loaded level nor a frame: the speed is checked while the object is being
// activated, which is why it is set to 0 before set_active(true).
TEST_F(ParkingTest, ABayThatCannotFillIsReported) {
    platform::SceneObject& bay = engine.create_object("Flat Bay");
    bay.set_active(false);
    bay.add_component<Parking>().speed = 0.0f;
    bay.set_active(true);
    EXPECT_TRUE(log.contains(
        "Parking on Flat Bay: speed is 0.000000; the bar fills only with a speed above 0"));
}

// --- Obstacles --------------------------------------------------------------------------------

class ObstacleTest : public MissionLevel {
protected:
    // Counts as one complete hit: contact for stay_steps, then one step on the open road so that
    // the exit is delivered. Without the exit the obstacle's Once stays set and a later contact
    // with it would not count.
    void hit(const char* barrel, int stay_steps = 1) {
        const std::string path = std::string("Obstacles/") + barrel;
        place(truck(), find(path).transform().position());
        steps(stay_steps);
        place(truck(), kOpenRoad);
        steps(1);
    }
};

// The third hit starts a chain of two waits of about a second each: first the fail text appears,
// then the fail panel replaces it and the failure is recorded. The pairs of waits below bracket
// both moments, at 0.9 and 1.1 s and at 1.9 and 2.1 s.
TEST_F(ObstacleTest, ThreeHitsRead1Of3To3Of3AndFailTheLevelAbout2sLater) {
    start_level();
    hit("Barrel 1");
    EXPECT_EQ(hit_count_text(), "1/3");
    hit("Barrel 2");
    EXPECT_EQ(hit_count_text(), "2/3");
    hit("Barrel 3");
    EXPECT_EQ(hit_count_text(), "3/3");
    EXPECT_EQ(controller().HitCount, 3);

    // The third hit was 2 steps ago.
    seconds(0.9);
    EXPECT_FALSE(find("Canvas/Level Fail Text").active_self());
    seconds(0.2);
    EXPECT_TRUE(find("Canvas/Level Fail Text").active_self());
    seconds(0.8);
    EXPECT_FALSE(find("Canvas/Level Fail").active_self());
    seconds(0.2);
    EXPECT_FALSE(find("Canvas/Level Fail Text").active_self());
    EXPECT_TRUE(find("Canvas/Level Fail").active_self());
    EXPECT_TRUE(sound("Level Fail").is_playing());
    EXPECT_EQ(events_named("Level_Fail2"), 1);
}

// 200 steps in contact add one hit, because Once blocks further counting until the truck leaves.
// Two hits are below the limit of three, so 3 s later the level is still running.
TEST_F(ObstacleTest, OneLongContactCountsOnceAndTheSameObstacleCountsAgainAfterLeaving) {
    start_level();
    hit("Barrel 1", 200);
    EXPECT_EQ(controller().HitCount, 1);
    EXPECT_EQ(hit_count_text(), "1/3");
    EXPECT_FALSE(at<HitCollider>("Obstacles/Barrel 1").Once);
    hit("Barrel 1");
    EXPECT_EQ(controller().HitCount, 2);
    EXPECT_EQ(hit_count_text(), "2/3");
    seconds(3.0);
    EXPECT_FALSE(controller().level_complete_or_fail_event);
}

TEST_F(ObstacleTest, TwoPlayerBodiesInOneObstacleAtOnceCountOneHit) {
    start_level();
    const Vec3 barrel = find("Obstacles/Barrel 1").transform().position();
    place(truck(), barrel);
    steps(1);
    // The truck is still inside, so Once is set and the helicopter's entry a step later adds
    // nothing.
    place(find("Helicopter"), barrel + Vec3{0.0f, 0.5f, 0.0f});
    steps(5);
    EXPECT_EQ(controller().HitCount, 1);
    EXPECT_TRUE(at<HitCollider>("Obstacles/Barrel 1").Once);
}

TEST_F(ObstacleTest, AFourthHitBeforeTheEndStartsASecondFailureThatChangesNothing) {
    start_level();
    hit("Barrel 1");
    hit("Barrel 2");
    hit("Barrel 3");
    seconds(0.5);
    // Comes about 0.5 s after the third hit, before its fail text is due. The count is not capped
    // at the limit, so the text reads 4/3.
    hit("Barrel 1");
    EXPECT_EQ(hit_count_text(), "4/3");
    // Long enough for both chains to end, the second about 2.5 s after the third hit. The single
    // event shows that the first ending is the one that counts.
    seconds(3.0);
    EXPECT_TRUE(find("Canvas/Level Fail").active_self());
    EXPECT_EQ(events_named("Level_Fail2"), 1);
    EXPECT_FALSE(find("Canvas/Level Fail Text").active_self());
}

TEST_F(ObstacleTest, AFailureIsNeverDeliveredWhenTheObstacleGoesFirst) {
    start_level();
    hit("Barrel 1");
    hit("Barrel 2");
    hit("Barrel 3");
    seconds(0.5);
    // The pending failure belongs to the obstacle that took the third hit. Switching that obstacle
    // off during the wait cancels it, and no other object takes over.
    find("Obstacles/Barrel 3").set_active(false);
    seconds(3.0);
    EXPECT_FALSE(controller().level_complete_or_fail_event);
    EXPECT_FALSE(find("Canvas/Level Fail").active_self());
    EXPECT_EQ(events_named("Level_Fail2"), 0);
}

TEST_F(ObstacleTest, TheDelayedFailureStandsStillDuringAPause) {
    start_level();
    hit("Barrel 1");
    hit("Barrel 2");
    hit("Barrel 3");
    controller().pause_game_play();
    // More than twice the 2 s chain, so any progress during the pause would show up in the checks
    // below.
    seconds(5.0);
    EXPECT_FALSE(find("Canvas/Level Fail Text").active_self());
    EXPECT_FALSE(controller().level_complete_or_fail_event);
    controller().resume_game_play();
    seconds(2.1);
    EXPECT_TRUE(find("Canvas/Level Fail").active_self());
}

// --- Water ------------------------------------------------------------------------------------

TEST_F(MissionLevel, WaterFailsTheLevelForThePlayerAndForAnythingTaggedLevelFailTrigger) {
    struct Case {
        const char* what;
        const char* path;
        bool fails;
    };
    const Case cases[] = {
        {"the truck (Player)", "Levels/Level 2/Truck", true},
        {"the cargo (LevelFailTrigger)", "Cargo", true},
        {"a car (Untagged)", "Car", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Events from earlier cases stay in the scratch file, so each case compares against the
        // count before it.
        const int fails_before = events_named("Level_Fail2");
        start_level();
        place(find(c.path), find("Water").transform().position());
        // 20 steps are 0.4 s. Water fails the level without the 2 s chain that follows a third
        // obstacle hit.
        steps(20);
        EXPECT_EQ(find("Canvas/Level Fail").active_self(), c.fails);
        EXPECT_EQ(controller().level_complete_or_fail_event, c.fails);
        EXPECT_EQ(events_named("Level_Fail2") - fails_before, c.fails ? 1 : 0);
        if (c.fails) {
            EXPECT_TRUE(sound("Level Fail").is_playing());
            EXPECT_TRUE(sound("Gameplay Music").is_paused());
        }
    }
}

// --- Cargo on the terrain ---------------------------------------------------------------------

TEST_F(MissionLevel, CargoTouchingTheTerrainEveryStepFailsTheLevelOnce) {
    start_level();
    place(find("Cargo"), find("Ground").transform().position());
    // The contact lasts for many steps, yet one event is written: once the level has ended,
    // further reports are ignored.
    steps(100);
    EXPECT_TRUE(find("Canvas/Level Fail").active_self());
    EXPECT_EQ(events_named("Level_Fail2"), 1);
    EXPECT_EQ(engine.store().get_int(keys::XP), 0);

    // A completion after the failure changes nothing.
    controller().level_complete_dailoug();
    EXPECT_FALSE(find("Canvas/Level Complete").active_self());
    EXPECT_EQ(engine.store().get_int(keys::XP), 0);
    EXPECT_EQ(events_named("Level_Complete2"), 0);
}

TEST_F(MissionLevel, CargoOnGroundThatIsNotTheTerrainIsSafe) {
    start_level();
    // Same cargo and same duration as the test above; only the ground differs, so contact alone
    // does not fail the level.
    place(find("Cargo"), find("Rock").transform().position());
    steps(100);
    EXPECT_FALSE(controller().level_complete_or_fail_event);
}

// --- Landing zone -----------------------------------------------------------------------------

TEST_F(MissionLevel,
       LandingHidesTheControlsAtOnceSwapsTheHelicopterAfterHalfASecondAndCompletes5sLater) {
    start_level();
    platform::SceneObject& heli = find("Helicopter");
    platform::SceneObject& controls = find("Heli Controls");
    platform::SceneObject& closing = find("Closing Cut Scene");
    place(heli, find("Landing Zone").transform().position());
    steps(1);
    EXPECT_FALSE(controls.active_self());
    EXPECT_TRUE(heli.active_self());
    EXPECT_FALSE(closing.active_self());

    // 1 + 22 steps put this at 0.46 s after landing and the next wait at 0.54 s, on either side of
    // the half-second swap.
    seconds(0.44);
    EXPECT_TRUE(heli.active_self());
    seconds(0.08);
    EXPECT_FALSE(heli.active_self());
    EXPECT_TRUE(closing.active_self());

    // The 5 s run from the swap, so completion is due about 5.5 s after landing; the checks fall
    // at 5.44 and 5.64 s. The sequence carries on although the helicopter is already hidden.
    seconds(4.9);
    EXPECT_FALSE(find("Canvas/Level Complete").active_self());
    seconds(0.2);
    EXPECT_TRUE(find("Canvas/Level Complete").active_self());
    EXPECT_EQ(engine.store().get_int(keys::XP), 500);
    EXPECT_EQ(events_named("Level_Complete2"), 1);
}

TEST_F(MissionLevel, OnlyThePlayerLands) {
    start_level();
    place(find("Car"), find("Landing Zone").transform().position());
    // Longer than the 5.5 s a landing takes to complete the level.
    seconds(6.0);
    EXPECT_TRUE(find("Heli Controls").active_self());
    EXPECT_FALSE(controller().level_complete_or_fail_event);
}

}  // namespace
