// The triggers that only change the scene around them: the checkpost barrier, the camera zone,
// route and ship checkpoints, the helicopter checkpoint, the civilian character and the zones
// that show scenery. Bodies drive into them through the real physics.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/CameraTriger.h"
#include "game/world/CheckPointScript.h"
#include "game/world/CheckPointsScript.h"
#include "game/world/Checkpoint.h"
#include "game/world/CheckpostTrigger.h"
#include "game/world/CivillianHitTriger.h"
#include "game/world/TrigerSheetCollider.h"
#include "game/world/basetriger.h"
#include "game/world/truckAnimScript.h"
#include "platform/animation/animation.h"
#include "platform/packages/helicopter/helicopter_checkpoints.h"
#include "platform/packages/vehicle/vehicle_camera.h"
#include "tests/game/world/trigger_world.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using world_test::TriggerWorld;

// Builds a small scene by hand for each test: a trigger zone gets its component and references, is
// activated, and then bodies are teleported in and out of it. The checks read the objects the
// trigger acts on, such as an animation, a camera rig, a sound or a hidden object, and the log.
// After the setup one step is run before the first contact, so that components finish their
// first-frame work while the bodies are still elsewhere. Objects a trigger may destroy are watched
// through a Handle, because a plain reference would dangle.
const Vec3 kInside{0.0f, 0.0f, 0.0f};
const Vec3 kOutside{100.0f, 0.0f, 0.0f};

// --- Checkpost barrier ------------------------------------------------------------------------

class CheckpostTest : public TriggerWorld {
protected:
    // The clips are registered under the same names the Animation lists, including the spelling
    // ChekpostCloseAnim, so a renamed clip has to change in both places. Automatic play is off so
    // that the current clip stays empty until the trigger starts one.
    CheckpostTest() {
        clip("CheckpostAnim");
        clip("ChekpostCloseAnim");
        SceneObject& barrier = engine.create_object("Barrier");
        anim = &barrier.add_component<platform::Animation>();
        anim->play_automatically = false;
        anim->clips = {"CheckpostAnim", "ChekpostCloseAnim"};
        SceneObject& gate = zone("Checkpost");
        post = &gate.add_component<CheckpostTrigger>();
        post->CheckpostTriger = &barrier;
        gate.set_active(true);
    }
    platform::Animation* anim = nullptr;
    CheckpostTrigger* post = nullptr;
};

TEST_F(CheckpostTest, OpensForThePlayerAndClosesBehindIt) {
    SceneObject& truck = body("Truck", "Player");
    steps(1);
    // The test sets only CheckpostTriger; the component looks up the barrier's Animation itself
    // during the first step.
    EXPECT_EQ(post->Anim.get(), anim);
    EXPECT_EQ(anim->current_clip(), "");

    place(truck, kInside);
    steps(1);
    EXPECT_EQ(anim->current_clip(), "CheckpostAnim");
    EXPECT_TRUE(anim->is_playing("CheckpostAnim"));
    // Staying inside does not start the closing clip; it takes the exit below.
    steps(20);
    EXPECT_EQ(anim->current_clip(), "CheckpostAnim");

    place(truck, kOutside);
    steps(1);
    EXPECT_EQ(anim->current_clip(), "ChekpostCloseAnim");
}

TEST_F(CheckpostTest, IgnoresEverythingButThePlayer) {
    SceneObject& car = body("Traffic", "Untagged");
    steps(1);
    place(car, kInside);
    steps(3);
    place(car, kOutside);
    steps(3);
    EXPECT_EQ(anim->current_clip(), "");
}

// The missing Animation raises one exception in the first frame. Entering and leaving afterwards
// must raise no other, so the loop accepts exactly that one line and rejects any further line that
// mentions an exception.
TEST_F(TriggerWorld, ABarrierWithoutAnimationIsReportedAndLeftAlone) {
    SceneObject& barrier = engine.create_object("Barrier");
    SceneObject& gate = zone("Checkpost");
    gate.add_component<CheckpostTrigger>().CheckpostTriger = &barrier;
    gate.set_active(true);
    SceneObject& truck = body("Truck", "Player");
    steps(1);
    const std::string reported =
        "exception in CheckpostTrigger.on_first_frame on Checkpost: Barrier has no Animation";
    EXPECT_TRUE(log.contains(reported));
    place(truck, kInside);
    steps(2);
    place(truck, kOutside);
    steps(2);
    for (const std::string& line : log.lines()) {
        if (line != reported) {
            EXPECT_EQ(line.find("exception"), std::string::npos) << line;
        }
    }
}

// --- Camera zone ------------------------------------------------------------------------------

TEST_F(TriggerWorld, TheCameraZoneBringsTheRigCloserAndThenBackToTheNormalView) {
    auto& rig = engine.create_object("Rig").add_component<platform::VehicleCamera>();
    // The start values 8 and 3 differ from both the near view (5 and 1.5) and the normal view (10
    // and 5), so each check can tell which view was applied.
    rig.distance = 8.0f;
    rig.height = 3.0f;
    SceneObject& z = zone("Camera Zone");
    z.add_component<CameraTriger>().vehicleCamera = &rig;
    z.set_active(true);
    SceneObject& car = body("Traffic", "Untagged");
    SceneObject& truck = body("Truck", "Player", {-100.0f, 0.0f, 0.0f});
    steps(1);

    // The car stays in the zone for the rest of the test, so the later changes come from the truck
    // alone.
    place(car, kInside);
    steps(2);
    EXPECT_EQ(rig.distance, 8.0f);
    EXPECT_EQ(rig.height, 3.0f);

    place(truck, kInside);
    steps(1);
    EXPECT_EQ(rig.distance, 5.0f);
    EXPECT_EQ(rig.height, 1.5f);

    // The normal view is fixed, not the rig's view before the zone.
    place(truck, {-100.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_EQ(rig.distance, 10.0f);
    EXPECT_EQ(rig.height, 5.0f);
}

// --- Route and ship checkpoints ---------------------------------------------------------------

TEST_F(TriggerWorld, TheRouteCollectsEachCheckPointMarkerOnceWithASound) {
    platform::AudioSource& ding = sound("checkpoint");
    SceneObject& truck = body("Truck", "Player");
    // The collecting script sits on the truck, not on the markers: it reacts to the tag of the
    // zone it enters.
    truck.add_component<CheckPointScript>().CheckPointSound = &ding;
    SceneObject& marker = zone("Marker", {0.0f, 0.0f, 0.0f});
    marker.set_tag("checkPoint");
    marker.set_active(true);
    // A trigger zone without the checkPoint tag; driving through it must neither hide it nor play
    // the sound.
    SceneObject& sign = zone("Sign", {0.0f, 0.0f, 20.0f});
    sign.set_active(true);
    steps(1);

    place(truck, {0.0f, 0.0f, 20.0f});
    steps(2);
    EXPECT_TRUE(sign.active_self());
    EXPECT_FALSE(ding.is_playing());

    place(truck, kInside);
    steps(1);
    EXPECT_FALSE(marker.active_self());
    EXPECT_TRUE(ding.is_playing());
}

// The tag is compared exactly, case included, so "submarine" leaves the ring in place just as
// "Player" does.
TEST_F(TriggerWorld, AShipRingDisappearsOnlyForTheSubmarine) {
    struct Case {
        const char* tag;
        bool ring_stays;
    };
    const Case cases[] = {{"Submarine", false}, {"Player", true}, {"submarine", true}};
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SceneObject& ring = zone(std::string("Ring ") + c.tag, {0.0f, 0.0f, z});
        ring.add_component<CheckPointsScript>();
        ring.set_active(true);
        SceneObject& boat = body(std::string("Boat ") + c.tag, c.tag);
        steps(1);
        place(boat, {0.0f, 0.0f, z});
        steps(2);
        EXPECT_EQ(ring.active_self(), c.ring_stays);
        // Earlier rings and boats remain in the world, so the boat is moved away and the next ring
        // is set 50 further along, where the cases cannot touch each other.
        place(boat, {200.0f, 0.0f, z});
        z += 50.0f;
    }
}

// --- Helicopter checkpoint --------------------------------------------------------------------

TEST_F(TriggerWorld, AnythingEnteringAHelicopterCheckpointActivatesIt) {
    SceneObject& first = zone("Checkpoint 1", {0.0f, 0.0f, 0.0f});
    auto& checkpoint = first.add_component<Checkpoint>();
    first.set_active(true);
    SceneObject& second = zone("Checkpoint 2", {0.0f, 0.0f, 40.0f});
    second.add_component<Checkpoint>();
    second.set_active(true);
    SceneObject& guide = engine.create_object("Guide");
    guide.set_active(false);
    auto& route = guide.add_component<platform::HelicopterCheckpoints>();
    // The route gets its list while Guide is inactive, so it starts with both checkpoints known.
    route.checkpoints = {&first, &second};
    guide.set_active(true);
    int raised = 0;
    checkpoint.CheckpointActivated.add_listener([&](const platform::Argument&) { ++raised; });

    // Deliberately untagged: the checkpoint does not look at who enters.
    SceneObject& heli = body("Helicopter", "Untagged");
    steps(1);
    place(heli, kInside);
    steps(1);
    EXPECT_EQ(log.count("Activate"), 1u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(route.current(), 1u);

    // Staying inside does not activate the checkpoint again; one entry gives one activation.
    steps(10);
    EXPECT_EQ(log.count("Activate"), 1u);
    place(heli, {0.0f, 0.0f, 40.0f});
    steps(1);
    EXPECT_EQ(log.count("Activate"), 2u);
    // Each activation moves the route on by one, so after the last of two checkpoints current()
    // equals the size of the list.
    EXPECT_EQ(route.current(), 2u);
}

// --- Civilian or soldier character ------------------------------------------------------------

class CharacterTest : public TriggerWorld {
protected:
    // Returns a character that is fully set up before it is activated: tag, a one-second death
    // clip that does not start by itself, and the hit sound. Each call also creates a new object
    // named "hit", so a test that calls this in a loop has to destroy the previous one first.
    SceneObject& character(const std::string& tag) {
        clip("death", 1.0f);
        SceneObject& c = zone("Character", kInside, {1.0f, 2.0f, 1.0f});
        c.set_tag(tag);
        auto& anim = c.add_component<platform::Animation>();
        anim.play_automatically = false;
        anim.clips = {"death"};
        c.add_component<CivillianHitTriger>().HitSound = &sound("hit");
        c.set_active(true);
        return c;
    }
    static platform::Animation& anim(SceneObject& c) {
        return *c.get_component<platform::Animation>();
    }
    // Finds the sound by name and dereferences it unchecked, so character() must have run before
    // and "hit" must still exist.
    platform::AudioSource& hit_sound() {
        return *engine.find("hit")->get_component<platform::AudioSource>();
    }
};

// What decides is the character's own tag, matched with its case, not the visitor's: a Soldier
// dies even from an untagged body, while a Player touched by a Soldier does not.
TEST_F(CharacterTest, OnlyACharacterTaggedSoldierReactsWhateverTouchesIt) {
    struct Case {
        const char* own_tag;
        const char* visitor_tag;
        bool dies;
    };
    const Case cases[] = {
        {"Soldier", "Player", true},  {"Soldier", "Untagged", true}, {"Untagged", "Player", false},
        {"soldier", "Player", false}, {"Player", "Soldier", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own_tag) + " touched by " + c.visitor_tag);
        SceneObject& man = character(c.own_tag);
        platform::Handle<SceneObject> alive(&man);
        SceneObject& visitor = body("Visitor", c.visitor_tag);
        steps(1);
        place(visitor, kInside);
        steps(1);
        // These reads through man have to come before the wait below, after which a soldier no
        // longer exists.
        EXPECT_EQ(anim(man).current_clip(), c.dies ? "death" : "");
        EXPECT_EQ(hit_sound().is_playing(), c.dies);
        EXPECT_EQ(log.count("Death anim play"), c.dies ? 1u : 0u);
        // Just past the 2.5 s after which a touched soldier is removed.
        seconds(2.6);
        EXPECT_EQ(static_cast<bool>(alive), !c.dies);

        engine.destroy_immediate(visitor);
        // Removes everything this case made, including a character that survived, and clears the
        // log so that the next case counts its messages from zero.
        engine.destroy_immediate(*engine.find("hit"));
        if (alive) {
            engine.destroy_immediate(*alive);
        }
        steps(1);
        log.clear();
    }
}

TEST_F(CharacterTest, ASoldierTouchedTwiceReplaysAndIsRemovedOnce2point5sAfterTheFirstTouch) {
    SceneObject& man = character("Soldier");
    platform::Handle<SceneObject> alive(&man);
    SceneObject& truck = body("Truck", "Player");
    steps(1);
    place(truck, kInside);
    steps(1);
    // The serial tells a restarted clip from one that simply kept playing; the second touch must
    // raise it by one.
    const auto first_start = anim(man).player().serial();
    place(truck, kOutside);
    seconds(1.0);

    place(truck, kInside);
    steps(1);
    EXPECT_EQ(log.count("Death anim play"), 2u);
    EXPECT_EQ(anim(man).player().serial(), first_start + 1);
    EXPECT_TRUE(anim(man).is_playing("death"));
    EXPECT_TRUE(hit_sound().is_playing());
    // A position near zero shows that the sound started over instead of running on from the first
    // touch.
    EXPECT_LT(hit_sound().time(), 0.05);

    // The second touch came 1.02 s after the first; the character goes 2.5 s after the first,
    // not after the second.
    seconds(1.40);
    EXPECT_TRUE(alive);
    // Moves from 2.42 s to 2.58 s after the first touch, across the removal at 2.5 s. Counted from
    // the second touch it would come only at 3.52 s.
    seconds(0.16);
    EXPECT_FALSE(alive);
    // Runs beyond 3.52 s, where a second removal scheduled by the second touch would have come
    // due.
    steps(200);
    EXPECT_EQ(log.count("Death anim play"), 2u);
}

TEST_F(CharacterTest, AHitCharacterStaysWhileTheGameIsPaused) {
    SceneObject& man = character("Soldier");
    platform::Handle<SceneObject> alive(&man);
    SceneObject& truck = body("Truck", "Player");
    steps(1);
    place(truck, kInside);
    steps(1);
    // The pause is a tiny time scale rather than zero: 500 frames add about 0.001 s of game time,
    // so the 2.5 s until removal hardly advance.
    engine.time().set_time_scale(0.0001f);
    for (int i = 0; i < 500; ++i) {
        engine.run_frame(world_test::kStep);
    }
    EXPECT_TRUE(alive);
    engine.time().set_time_scale(1.0f);
    seconds(2.5);
    EXPECT_FALSE(alive);
}

// --- Scenery zones ----------------------------------------------------------------------------

TEST_F(TriggerWorld, ArrivingShowsTheCharacterForGood) {
    SceneObject& live = engine.create_object("Live Character");
    live.set_active(false);
    SceneObject& z = zone("Sheet");
    z.add_component<TrigerSheetCollider>().LiveCharcter = &live;
    z.set_active(true);
    SceneObject& car = body("Traffic", "Untagged");
    SceneObject& truck = body("Truck", "Player", {-100.0f, 0.0f, 0.0f});
    steps(1);
    place(car, kInside);
    steps(2);
    EXPECT_FALSE(live.active_self());
    place(truck, kInside);
    steps(1);
    EXPECT_TRUE(live.active_self());
    // Unlike the base zone in the next test, leaving does not hide the object again.
    place(truck, {-100.0f, 0.0f, 0.0f});
    steps(2);
    EXPECT_TRUE(live.active_self());
}

TEST_F(TriggerWorld, TheBaseStuffShowsOnlyWhileThePlayerIsInside) {
    SceneObject& stuff = engine.create_object("Base Stuff");
    stuff.set_active(false);
    SceneObject& z = zone("Base");
    z.add_component<basetriger>().basestuff = &stuff;
    z.set_active(true);
    SceneObject& truck = body("Truck", "Player");
    steps(1);
    // The second round shows that the zone works again after an exit and is not used up by the
    // first visit.
    for (int round = 0; round < 2; ++round) {
        place(truck, kInside);
        steps(3);
        EXPECT_TRUE(stuff.active_self());
        place(truck, kOutside);
        steps(1);
        EXPECT_FALSE(stuff.active_self());
    }
}

TEST_F(TriggerWorld, TheRampIsRevealedOnceAndTheTriggerRemovesItself) {
    SceneObject& ramp = engine.create_object("Ramp");
    ramp.set_active(false);
    SceneObject& plane = engine.create_object("Slider Plane");
    plane.set_active(false);
    SceneObject& z = zone("Ramp Trigger");
    auto& reveal = z.add_component<truckAnimScript>();
    reveal.Ramp = &ramp;
    reveal.SliderPlane = &plane;
    z.set_active(true);
    // The trigger destroys its own object in the step in which the player arrives, so z must not
    // be used after that; the handle turns empty instead.
    platform::Handle<SceneObject> trigger(&z);
    SceneObject& car = body("Traffic", "Untagged");
    SceneObject& truck = body("Truck", "Player", {-100.0f, 0.0f, 0.0f});
    steps(1);

    // An untagged visitor is logged too, but it neither reveals the ramp nor uses up the trigger.
    place(car, kInside);
    steps(1);
    EXPECT_TRUE(log.contains("truckAnimScript: entered by Traffic tagged Untagged"));
    EXPECT_FALSE(ramp.active_self());
    EXPECT_TRUE(trigger);

    place(truck, kInside);
    steps(1);
    EXPECT_TRUE(log.contains("truckAnimScript: entered by Truck tagged Player"));
    EXPECT_TRUE(log.contains("truckAnimScript: player arrived, showing the ramp"));
    EXPECT_TRUE(ramp.active_self());
    EXPECT_TRUE(plane.active_self());
    EXPECT_FALSE(trigger);
}

}  // namespace
