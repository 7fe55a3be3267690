// Trigger and collision contacts: counts, order, and handlers that change the scene.

#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "tests/support/case_name.h"

namespace platform::testing {
namespace {

// Moves a visitor into and out of trigger zones, and drops crates on the ground, counting which
// contact hooks are called, in what order and on which objects. The fixture starts with its two
// objects apart, so a test makes an overlap begin or end by placing the visitor and stepping the
// scene. ContactLog components record the calls on both sides of a pair, and one journal can be
// shared among them to show the order across objects. Dropped pairs, filtered layers, static
// colliders and throwing handlers are covered as well.
class Contacts : public ::testing::Test {
protected:
    // A trigger box of side 4 at the origin and a sphere of radius 0.5 far to its side.
    Contacts()
        : zone(scene.object("Zone", {0.0f, 0.0f, 0.0f})),
          visitor(scene.object("Visitor", {10.0f, 0.0f, 0.0f})) {
        auto& box = zone.add_component<BoxCollider>();
        box.size = {4.0f, 4.0f, 4.0f};
        box.is_trigger = true;
        zone_log = &zone.add_component<ContactLog>();
        body = &visitor.add_component<Rigidbody>();
        body->use_gravity = false;
        visitor.add_component<SphereCollider>();
        visitor_log = &visitor.add_component<ContactLog>();
    }

    void move_visitor(Vec3 p) { visitor.transform().set_position(p); }

    // Must stay ahead of zone and visitor: members are initialised in order of declaration, and
    // both references come from calls on scene.
    PhysicsTestScene scene;
    SceneObject& zone;
    SceneObject& visitor;
    Rigidbody* body = nullptr;
    ContactLog* zone_log = nullptr;
    ContactLog* visitor_log = nullptr;
};

struct StayCase {
    const char* name;
    bool kinematic;
    int inside_steps;
};

class TriggerCounts : public Contacts, public ::testing::WithParamInterface<StayCase> {};

// A stay is reported in the step that enters too, so one step inside gives one enter and one stay,
// and 150 steps give 150 stays. Leaving brings one exit and no further stay.
TEST_P(TriggerCounts, EnterOnceStayEveryStepInsideExitOnce) {
    const StayCase& c = GetParam();
    body->is_kinematic = c.kinematic;
    scene.steps(2);
    move_visitor({0.5f, 0.0f, 0.0f});
    scene.steps(c.inside_steps);
    move_visitor({10.0f, 0.0f, 0.0f});
    scene.steps(3);
    for (const ContactLog* log : {zone_log, visitor_log}) {
        EXPECT_EQ(log->trigger_enters, 1) << log->object().name();
        EXPECT_EQ(log->trigger_stays, c.inside_steps) << log->object().name();
        EXPECT_EQ(log->trigger_exits, 1) << log->object().name();
        EXPECT_EQ(log->collision_enters, 0) << log->object().name();
    }
    EXPECT_EQ(visitor_log->last_other_tag, zone.tag());
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerCounts,
                         ::testing::Values(StayCase{"dynamic_one_step", false, 1},
                                           StayCase{"dynamic_five_steps", false, 5},
                                           StayCase{"dynamic_long_stay", false, 150},
                                           StayCase{"kinematic_one_step", true, 1},
                                           StayCase{"kinematic_long_stay", true, 150}),
                         test_support::CaseName{});

// Deactivating drops the pair silently: the three stays counted so far remain and no exit follows.
// The overlap still there on reactivation counts as a new one, hence the second enter on both logs
// after a single step.
TEST_F(Contacts, DeactivatingTheTriggerMidOverlapCallsNoExitAndReactivatingEntersAgain) {
    scene.steps(1);
    move_visitor({0.0f, 0.0f, 0.0f});
    scene.steps(3);
    ASSERT_EQ(zone_log->trigger_enters, 1);
    zone.set_active(false);
    scene.steps(3);
    EXPECT_EQ(zone_log->trigger_exits, 0);
    EXPECT_EQ(visitor_log->trigger_exits, 0);
    EXPECT_EQ(visitor_log->trigger_stays, 3);
    zone.set_active(true);
    scene.steps(1);
    EXPECT_EQ(zone_log->trigger_enters, 2);
    EXPECT_EQ(visitor_log->trigger_enters, 2);
    EXPECT_EQ(visitor_log->trigger_exits, 0);
}

// Two steps of overlap give the zone two stays; afterwards it gets neither an exit nor further
// stays, though it is itself still active.
TEST_F(Contacts, DeactivatingTheVisitorDropsItsPairsOnBothSides) {
    move_visitor({0.0f, 0.0f, 0.0f});
    scene.steps(2);
    visitor.set_active(false);
    scene.steps(2);
    EXPECT_EQ(zone_log->trigger_exits, 0);
    EXPECT_EQ(zone_log->trigger_stays, 2);
}

// Deactivates, destroys or moves its own object from a contact hook.
class Disruptor : public Component {
public:
    enum class Act { kDeactivate, kDestroyNow, kDestroyLater, kMoveAway };
    Act act = Act::kDeactivate;
    int calls = 0;
    void on_trigger_enter(SceneObject&) override { disrupt(); }
    void on_trigger_stay(SceneObject&) override { disrupt(); }

private:
    void disrupt() {
        // Counted before the switch, so no member is touched once destroy_immediate() has
        // destroyed the object that owns this component.
        ++calls;
        switch (act) {
            case Act::kDeactivate:
                object().set_active(false);
                break;
            case Act::kDestroyNow:
                engine().destroy_immediate(object());
                break;
            case Act::kDestroyLater:
                engine().destroy(object());
                break;
            case Act::kMoveAway:
                object().transform().set_position({50.0f, 0.0f, 0.0f});
                break;
        }
    }
};

struct DisruptCase {
    const char* name;
    Disruptor::Act act;
    int visitor_enters;  // the visitor is told after the zone, so only while the zone is still in
    int visitor_stays;
    int visitor_exits;
};

class HandlerChangesScene : public Contacts, public ::testing::WithParamInterface<DisruptCase> {};

// The zone's log goes with the zone when an act destroys it, so the visitor's log alone is read.
// The Disruptor sits on the zone, which is told first, so what the visitor still hears shows
// whether the pair was dropped at once, at the end of the frame or in the next step.
TEST_P(HandlerChangesScene, LaterCallsOfDroppedPairsAreSkipped) {
    const DisruptCase& c = GetParam();
    zone.add_component<Disruptor>().act = c.act;
    move_visitor({0.0f, 0.0f, 0.0f});
    scene.steps(4);
    EXPECT_EQ(visitor_log->trigger_enters, c.visitor_enters);
    EXPECT_EQ(visitor_log->trigger_stays, c.visitor_stays);
    EXPECT_EQ(visitor_log->trigger_exits, c.visitor_exits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerChangesScene,
    ::testing::Values(
        // The zone is dropped in its own enter hook: the visitor hears nothing.
        DisruptCase{"deactivate", Disruptor::Act::kDeactivate, 0, 0, 0},
        DisruptCase{"destroy_now", Disruptor::Act::kDestroyNow, 0, 0, 0},
        // Destroyed at the end of the frame: that step's calls all happen.
        DisruptCase{"destroy_at_frame_end", Disruptor::Act::kDestroyLater, 1, 1, 0},
        // Moved away: the pair lasts this step and ends in the next.
        DisruptCase{"move_away", Disruptor::Act::kMoveAway, 1, 1, 1}),
    test_support::CaseName{});

TEST_F(Contacts, ExitsComeFirstThenEntersThenStaysInCreationOrder) {
    SceneObject& second = scene.object("Second", {20.0f, 0.0f, 0.0f});
    auto& box = second.add_component<BoxCollider>();
    box.size = {4.0f, 4.0f, 4.0f};
    box.is_trigger = true;
    second.add_component<ContactLog>();
    std::vector<std::string> journal;
    // All three logs write to one journal, which is what makes the order between objects visible;
    // separate counters could not show it.
    for (ContactLog* log : {zone_log, visitor_log, second.get_component<ContactLog>()}) {
        log->journal = &journal;
    }
    move_visitor({0.0f, 0.0f, 0.0f});
    scene.steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "Zone.trigger_enter(Visitor)", "Visitor.trigger_enter(Zone)",
                           "Zone.trigger_stay(Visitor)", "Visitor.trigger_stay(Zone)"}));
    journal.clear();
    // Second reaches from x = 18 to 22 and Zone from -2 to 2, so this single move ends one pair
    // and starts another in the same step. Within a pair the object created first is called first:
    // Zone before Visitor, then Visitor before Second.
    move_visitor({20.0f, 0.0f, 0.0f});
    scene.steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "Zone.trigger_exit(Visitor)", "Visitor.trigger_exit(Zone)",
                           "Visitor.trigger_enter(Second)", "Second.trigger_enter(Visitor)",
                           "Visitor.trigger_stay(Second)", "Second.trigger_stay(Visitor)"}));
}

TEST(Collisions, EnterThenExitCarryTheOtherObjectsTag) {
    PhysicsTestScene scene;
    SceneObject& ground = scene.ground();
    auto& ground_log = ground.add_component<ContactLog>();
    SceneObject& crate = scene.object("Crate", {0.0f, 1.5f, 0.0f});
    crate.set_tag("Cargo");
    crate.add_component<Rigidbody>();
    crate.add_component<BoxCollider>();
    auto& crate_log = crate.add_component<ContactLog>();

    scene.steps(60);
    EXPECT_EQ(crate_log.collision_enters, 1);
    EXPECT_EQ(crate_log.last_other_tag, "Terren");
    EXPECT_GT(crate_log.last_collision.normal.y, 0.9f) << "the normal points towards the crate";
    EXPECT_LT(crate_log.last_collision.relative_velocity.y, -1.0f) << "it was falling onto it";
    EXPECT_EQ(ground_log.collision_enters, 1);
    EXPECT_EQ(ground_log.last_other_tag, "Cargo");
    // The same contact seen from the ground has the opposite normal, since each side is given one
    // pointing towards itself.
    EXPECT_LT(ground_log.last_collision.normal.y, -0.9f);
    EXPECT_EQ(crate_log.trigger_enters, 0);

    // Lifting the crate clear by hand ends the contact; two steps are enough for both sides to
    // hear of it, and too few for the crate to fall back.
    crate.transform().set_position({0.0f, 6.0f, 0.0f});
    scene.steps(2);
    EXPECT_EQ(crate_log.collision_exits, 1);
    EXPECT_EQ(crate_log.last_other_tag, "Terren");
    EXPECT_EQ(ground_log.collision_exits, 1);
    EXPECT_EQ(ground_log.last_other_tag, "Cargo");
}

TEST(Collisions, LayersThatDoNotCollideLetABodyFallThrough) {
    PhysicsTestScene scene;
    scene.ground();
    SceneObject& crate = scene.object("Crate", {0.0f, 1.5f, 0.0f});
    crate.set_layer(8);
    crate.add_component<Rigidbody>();
    crate.add_component<BoxCollider>();
    auto& log = crate.add_component<ContactLog>();
    EXPECT_TRUE(scene.world.layers_collide(8, 0));
    // The pair of layers is unordered: set as (8, 0), it reads back as (0, 8). With it off, the
    // crate drops past the ground and its log counts no collision.
    scene.world.set_layers_collide(8, 0, false);
    EXPECT_FALSE(scene.world.layers_collide(0, 8));
    scene.steps(100);
    EXPECT_LT(crate.transform().position().y, -5.0f);
    EXPECT_EQ(log.collision_enters, 0);
    // Layer 32 is out of range and throws instead of being ignored.
    EXPECT_THROW(scene.world.set_layers_collide(32, 0, true), std::out_of_range);
}

// The wall and the zone overlap at the origin, but nothing here is given a Rigidbody, and a pair
// without one produces no enter calls, even when one side is a trigger.
TEST(Collisions, TwoStaticCollidersAndAStaticTriggerReportNothing) {
    PhysicsTestScene scene;
    auto& ground_log = scene.ground().add_component<ContactLog>();
    SceneObject& wall = scene.object("Wall", {0.0f, 0.0f, 0.0f});
    wall.add_component<BoxCollider>();
    SceneObject& zone = scene.object("Zone", {0.0f, 0.0f, 0.0f});
    zone.add_component<BoxCollider>().is_trigger = true;
    auto& zone_log = zone.add_component<ContactLog>();
    scene.steps(3);
    EXPECT_EQ(ground_log.collision_enters + ground_log.trigger_enters, 0);
    EXPECT_EQ(zone_log.trigger_enters, 0);
}

TEST(Collisions, AnExceptionInAHandlerIsLoggedAndTheOthersStillRun) {
    class Thrower : public Component {
    public:
        void on_collision_enter(const Collision&) override { throw std::runtime_error("boom"); }
    };
    PhysicsTestScene scene;
    LogRecorder recorder(scene.engine.log());
    scene.ground();
    SceneObject& crate = scene.object("Crate", {0.0f, 0.6f, 0.0f});
    crate.add_component<Rigidbody>();
    crate.add_component<BoxCollider>();
    // The thrower and the log sit on the same object, so a count of 1 on the log shows that the
    // exception from one handler did not keep the call from the other.
    crate.add_component<Thrower>();
    auto& log = crate.add_component<ContactLog>();
    scene.steps(20);
    EXPECT_EQ(log.collision_enters, 1);
    bool logged = false;
    for (const std::string& line : recorder.lines()) {
        // The entry has to name the hook, the object and the exception's text; a substring is
        // searched for, so the line may hold more around it.
        logged = logged || (line.find("on_collision_enter on Crate: boom") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace platform::testing
