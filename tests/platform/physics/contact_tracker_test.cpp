// The enter/stay/exit diff of contacts, step by step, without a physics world.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/detail/contact_tracker.h"

namespace platform::detail {
namespace {

// Feeds hand-written contacts to a ContactTracker and compares what finish_step reports with lists
// written by hand. Each case is a run of steps: sides are dropped, contacts are added, then
// finish_step closes the step and its events become short strings, so a whole step compares as one
// vector. One tracker serves all steps of a case, because enter, stay and exit depend on what the
// step before left in it. The tests after the table look at what the strings leave out, such as
// point, normal and depth, and at a drop made after contacts were added.
struct Seen {
    ContactId first;
    ContactId second;
    bool trigger;
    float depth = 0.01f;
};

struct Step {
    std::vector<ContactId> dropped_before;  // sides that leave the world before the step
    // Either side may come first and a pair may repeat, as the tracker has to put the ids in order
    // and merge the repeats.
    std::vector<Seen> seen;
    // "enter 1-2 T": phase, ids in pair order, T for a trigger pair and S for solids.
    std::vector<std::string> events;
};

struct TrackCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of TrackCase;
// without it a failure would print the raw bytes of the case.
void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

// Any phase other than exit and enter reads as "stay". Point, normal and depth are left out, so a
// wrong contact within a pair does not show in these strings.
std::string describe(const ContactEvent& e) {
    const char* phase = e.phase == ContactPhase::kExit    ? "exit"
                        : e.phase == ContactPhase::kEnter ? "enter"
                                                          : "stay";
    return std::string(phase) + " " + std::to_string(e.pair.a) + "-" + std::to_string(e.pair.b) +
           (e.pair.trigger ? " T" : " S");
}

class Tracking : public ::testing::TestWithParam<TrackCase> {};

TEST_P(Tracking, EventsOfEachStep) {
    ContactTracker tracker;
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        // Drops come before the adds, since a drop also removes pairs already gathered for the
        // current step. A side that is dropped and then seen again in the same step therefore
        // enters anew.
        for (ContactId id : step.dropped_before) {
            tracker.drop(id);
        }
        for (const Seen& s : step.seen) {
            tracker.add(s.first, s.second, s.trigger, Vec3::zero(), Vec3::up(), s.depth);
        }
        std::vector<std::string> events;
        // This runs even when the step saw nothing, because a pair missing from the step is what
        // produces its exit.
        for (const ContactEvent& e : tracker.finish_step()) {
            events.push_back(describe(e));
        }
        // A mismatch does not stop the loop, so the later steps are still checked; steps count
        // from 1 in the message.
        EXPECT_EQ(events, step.events) << "step " << number;
    }
}

// Each step reads as dropped sides, contacts, expected events. In the ordering case the first step
// leaves 1-2 T, 1-3 S and 4-5 T, and the second sees 6-1, 4-5 and 3-2 as triggers: 1-2 and 1-3 are
// missing and exit, 1-6 and 2-3 are new and enter, and all three trigger pairs then stay. Case
// names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tracking,
    ::testing::Values(
        TrackCase{"trigger_stays_on_its_entry_step_and_every_step_inside",
                  {{{}, {{1, 2, true}}, {"enter 1-2 T", "stay 1-2 T"}},
                   {{}, {{1, 2, true}}, {"stay 1-2 T"}},
                   {{}, {{1, 2, true}}, {"stay 1-2 T"}},
                   {{}, {}, {"exit 1-2 T"}},
                   {{}, {}, {}}}},
        TrackCase{"solids_enter_and_exit_without_stays",
                  {{{}, {{1, 2, false}}, {"enter 1-2 S"}},
                   {{}, {{1, 2, false}}, {}},
                   {{}, {}, {"exit 1-2 S"}}}},
        TrackCase{"a_pair_lists_the_older_side_first",
                  {{{}, {{7, 3, true}}, {"enter 3-7 T", "stay 3-7 T"}},
                   {{}, {{3, 7, true}}, {"stay 3-7 T"}},
                   {{}, {}, {"exit 3-7 T"}}}},
        // Every solid collider of a body is the body's side: its contacts with one other side
        // are one pair, and the pair lasts while any of them touches.
        TrackCase{"several_contacts_of_two_sides_are_one_pair",
                  {{{}, {{1, 2, false}, {2, 1, false, 0.05f}, {1, 2, false}}, {"enter 1-2 S"}},
                   {{}, {{2, 1, false}}, {}},
                   {{}, {}, {"exit 1-2 S"}}}},
        TrackCase{
            "a_trigger_pair_and_a_solid_pair_of_the_same_sides_are_two",
            {{{}, {{1, 2, false}, {1, 2, true}}, {"enter 1-2 S", "enter 1-2 T", "stay 1-2 T"}},
             {{}, {{1, 2, true}}, {"exit 1-2 S", "stay 1-2 T"}}}},
        TrackCase{"exits_then_enters_then_stays_each_in_pair_order",
                  {{{},
                    {{4, 5, true}, {1, 2, true}, {1, 3, false}},
                    {"enter 1-2 T", "enter 1-3 S", "enter 4-5 T", "stay 1-2 T", "stay 4-5 T"}},
                   {{},
                    {{6, 1, true}, {4, 5, true}, {3, 2, true}},
                    {"exit 1-2 T", "exit 1-3 S", "enter 1-6 T", "enter 2-3 T", "stay 1-6 T",
                     "stay 2-3 T", "stay 4-5 T"}}}},
        TrackCase{"a_dropped_side_ends_its_pairs_without_exits",
                  {{{},
                    {{1, 2, true}, {2, 3, false}, {1, 3, true}},
                    {"enter 1-2 T", "enter 1-3 T", "enter 2-3 S", "stay 1-2 T", "stay 1-3 T"}},
                   {{2}, {{1, 3, true}}, {"stay 1-3 T"}},
                   {{}, {{1, 3, true}}, {"stay 1-3 T"}}}},
        TrackCase{"a_dropped_side_that_comes_back_enters_again",
                  {{{}, {{1, 2, true}}, {"enter 1-2 T", "stay 1-2 T"}},
                   {{1}, {{1, 2, true}}, {"enter 1-2 T", "stay 1-2 T"}}}},
        TrackCase{"dropping_a_side_nobody_touches_changes_nothing",
                  {{{}, {{1, 2, false}}, {"enter 1-2 S"}}, {{9}, {{1, 2, false}}, {}}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContactTracker, APairKeepsItsDeepestContactWithTheNormalTowardsItsFirstSide) {
    ContactTracker tracker;
    // Seen from the newer side first: the normal is turned to point at side a.
    tracker.add(5, 2, false, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.01f);
    // Side 2 is already first here, so the normal is kept as given; 0.03 is deeper than 0.01 and
    // replaces the first contact.
    tracker.add(2, 5, false, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.03f);
    // Equal depth must not replace the contact kept so far, or the result would be the point at x
    // = 3.
    tracker.add(5, 2, false, {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.03f);
    // A negative depth is compared with its sign, so being added last does not help it.
    tracker.add(5, 2, false, {4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -0.02f);
    const auto& events = tracker.finish_step();
    // Stops the test when there is no event, since the next line reads the first one.
    ASSERT_EQ(events.size(), 1u);
    const ContactPair& pair = events[0].pair;
    EXPECT_EQ(pair.a, 2u);
    EXPECT_EQ(pair.b, 5u);
    // Two contacts are equally deep: the first seen is kept.
    EXPECT_EQ(pair.point, Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(pair.normal, Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(pair.depth, 0.03f);

    // Depths compete only within one step: 0.02 is shallower than the 0.03 of the step before, yet
    // this contact is the one reported.
    tracker.add(5, 2, false, {6.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.02f);
    EXPECT_TRUE(tracker.finish_step().empty());
    // A solid pair that goes on touching gives no event, so its fresh contact can only be read
    // from pairs().
    ASSERT_EQ(tracker.pairs().size(), 1u);
    EXPECT_EQ(tracker.pairs()[0].point, Vec3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(tracker.pairs()[0].normal, Vec3(0.0f, -1.0f, 0.0f));
}

TEST(ContactTracker, AStayCarriesTheContactOfItsOwnStep) {
    ContactTracker tracker;
    tracker.add(1, 2, true, {1.0f, 0.0f, 0.0f}, Vec3::up(), 0.1f);
    (void)tracker.finish_step();
    tracker.add(1, 2, true, {2.0f, 0.0f, 0.0f}, Vec3::up(), 0.2f);
    const auto& events = tracker.finish_step();
    // The first step gave an enter and a stay; this one gives the stay alone.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::kStay);
    EXPECT_EQ(events[0].pair.point, Vec3(2.0f, 0.0f, 0.0f));
}

TEST(ContactTracker, ASideDroppedWhilePairsAreGatheredLosesThemToo) {
    ContactTracker tracker;
    tracker.add(1, 2, true, Vec3::zero(), Vec3::up(), 0.1f);
    tracker.add(1, 3, true, Vec3::zero(), Vec3::up(), 0.1f);
    // The pair 1-2 was added but never reported, so it vanishes without an enter or an exit, while
    // 1-3 is untouched.
    tracker.drop(2);
    std::vector<std::string> events;
    for (const ContactEvent& e : tracker.finish_step()) {
        events.push_back(describe(e));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"enter 1-3 T", "stay 1-3 T"}));
}

}  // namespace
}  // namespace platform::detail
