// Timed sequences and delayed calls.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Owner : public Component {};

// Counts destructions, so a test can see a sequence's frame (and its locals) go away.
struct Guard {
    int* destroyed;
    explicit Guard(int* d) : destroyed(d) {}
    Guard(const Guard&) = delete;
    ~Guard() { ++*destroyed; }
};

class Sequences : public ::testing::Test {
protected:
    Owner& make_owner(const char* name = "owner") {
        return engine.create_object(name).add_component<Owner>();
    }
    // Runs frames until `done` holds or `limit` frames pass; returns the frames run.
    int run_until(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.run_frame(kFrame);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    void run_seconds(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            engine.run_frame(kFrame);
        }
    }

    Engine engine;
};

Sequence steps(std::vector<int>& out, int* destroyed = nullptr) {
    out.push_back(1);
    std::optional<Guard> guard;
    if (destroyed != nullptr) {
        guard.emplace(destroyed);
    }
    co_await wait_seconds(1.0);
    out.push_back(2);
    co_await next_frame();
    out.push_back(3);
    co_await wait_real_seconds(0.5);
    out.push_back(4);
}

TEST_F(Sequences, RunAtOnceToTheFirstWaitThenStepByStep) {
    Owner& owner = make_owner();
    std::vector<int> out;
    owner.start_sequence(steps(out));
    EXPECT_EQ(out, (std::vector<int>{1}));
    // A one-second wait at 60 frames per second ends in frame 60 (floats make it 60 or 61).
    const int frames = run_until([&] { return out.size() == 2; }, 100);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
    engine.run_frame(kFrame);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(run_until([&] { return out.size() == 4; }, 100), 30);
    EXPECT_EQ(engine.scheduler().running_count(), 0u);
}

TEST_F(Sequences, PauseStretchesScaledWaitsTenThousandFoldAndLeavesRealWaitsAlone) {
    Owner& owner = make_owner();
    bool scaled_done = false;
    bool real_done = false;
    owner.start_sequence([](bool& done) -> Sequence {
        co_await wait_seconds(1.0);
        done = true;
    }(scaled_done));
    owner.start_sequence([](bool& done) -> Sequence {
        co_await wait_real_seconds(1.0);
        done = true;
    }(real_done));
    engine.time().set_time_scale(0.0001f);
    run_seconds(1.1);
    EXPECT_TRUE(real_done);
    EXPECT_FALSE(scaled_done);
    run_seconds(9'990.0);  // 9,991.1 s of real time in all: 0.99911 s of scaled time
    EXPECT_FALSE(scaled_done);
    run_seconds(10.0);
    EXPECT_TRUE(scaled_done);
}

TEST_F(Sequences, DeactivatingTheOwnerDestroysItsSequences) {
    Owner& owner = make_owner();
    std::vector<int> out;
    int destroyed = 0;
    owner.start_sequence(steps(out, &destroyed));
    owner.start_sequence(steps(out));
    EXPECT_EQ(engine.scheduler().running_count(), 2u);
    owner.object().set_active(false);
    EXPECT_EQ(destroyed, 1);  // the frame and its locals are gone at once
    EXPECT_EQ(engine.scheduler().running_count(), 0u);
    owner.object().set_active(true);
    run_seconds(3.0);
    EXPECT_EQ(out, (std::vector<int>{1, 1}));
}

TEST_F(Sequences, DestroyingTheOwnerDestroysItsSequences) {
    Owner& owner = make_owner();
    std::vector<int> out;
    int destroyed = 0;
    owner.start_sequence(steps(out, &destroyed));
    engine.destroy(owner.object());
    engine.run_frame(kFrame);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(engine.scheduler().running_count(), 0u);
}

TEST_F(Sequences, ASequenceBelongsToTheComponentThatStartedIt) {
    // B's routine started by A: deactivating B's object leaves it running, A's stops it.
    Owner& a = make_owner("a");
    Owner& b = make_owner("b");
    bool done = false;
    auto routine = [](Owner& self, bool& flag) -> Sequence {
        co_await wait_seconds(1.0);
        flag = self.object().name() == "b";
    };
    a.start_sequence(routine(b, done));
    b.object().set_active(false);
    run_seconds(1.1);
    EXPECT_TRUE(done);

    done = false;
    a.start_sequence(routine(b, done));
    a.object().set_active(false);
    run_seconds(1.1);
    EXPECT_FALSE(done);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnerEndsAtItsNextWait) {
    Owner& owner = make_owner();
    std::vector<int> out;
    owner.start_sequence([](Owner& self, std::vector<int>& o) -> Sequence {
        co_await next_frame();
        self.object().set_active(false);
        o.push_back(1);  // the rest of this step still runs
        co_await next_frame();
        o.push_back(2);
    }(owner, out));
    run_seconds(0.5);
    EXPECT_EQ(out, (std::vector<int>{1}));
    EXPECT_EQ(engine.scheduler().running_count(), 0u);
}

TEST_F(Sequences, SeveralRunAtOnceAndOneCanBeStopped) {
    Owner& owner = make_owner();
    std::vector<int> first;
    std::vector<int> second;
    const SequenceId id = owner.start_sequence(steps(first));
    owner.start_sequence(steps(second));
    owner.stop_sequence(id);
    run_seconds(2.0);
    EXPECT_EQ(first, (std::vector<int>{1}));
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(engine.scheduler().is_running(id));
}

// Loops for ever, noting the frame of each resume.
Sequence note_resumes(Engine& engine, double seconds, std::vector<long>& frames) {
    for (;;) {
        co_await wait_seconds(seconds);
        frames.push_back(static_cast<long>(engine.time().frame_count()));
    }
}

// Waits parked in different frames, far off beside near, each end in the first frame whose
// time has reached them. Quarter-second frames keep every time exact.
TEST_F(Sequences, WaitsParkedInDifferentFramesEachEndOnTime) {
    struct Case {
        int start_after;  // frames run before it starts
        double seconds;
        std::vector<long> resumes;  // in the first 12 frames
    };
    const Case cases[] = {
        {0, 0.25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, 1.0, {4, 8, 12}},
        {1, 0.5, {3, 5, 7, 9, 11}},
        {1, 2.0, {9}},
        {2, 1.0, {6, 10}},
        {3, 0.3, {5, 7, 9, 11}},
    };
    constexpr float kQuarter = 0.25f;
    Owner& owner = make_owner();
    std::vector<std::vector<long>> noted(std::size(cases));
    for (int frame = 0; frame < 12; ++frame) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            if (cases[i].start_after == frame) {
                owner.start_sequence(note_resumes(engine, cases[i].seconds, noted[i]));
            }
        }
        engine.run_frame(kQuarter);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(noted[i], cases[i].resumes)
            << "started after frame " << cases[i].start_after << ", waiting " << cases[i].seconds;
    }
}

// A stopped sequence's wait stays behind until it would have come due; the sequence that takes
// over its slot meanwhile must not be woken by it.
TEST_F(Sequences, AStoppedSequencesWaitDoesNotWakeTheSequenceInItsSlot) {
    constexpr float kQuarter = 0.25f;
    Owner& owner = make_owner();
    std::vector<long> stopped;
    std::vector<long> successor;
    const SequenceId first = owner.start_sequence(note_resumes(engine, 0.5, stopped));
    engine.run_frame(kQuarter);
    owner.stop_sequence(first);
    const SequenceId second = owner.start_sequence(note_resumes(engine, 1.0, successor));
    EXPECT_EQ(second.index, first.index);
    for (int frame = 0; frame < 6; ++frame) {
        engine.run_frame(kQuarter);
    }
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(successor, (std::vector<long>{5}));
}

TEST_F(Sequences, StartingOnAnInactiveObjectDoesNothingAndSaysSo) {
    LogRecorder log(engine.log());
    Owner& owner = make_owner();
    owner.object().set_active(false);
    std::vector<int> out;
    EXPECT_FALSE(owner.start_sequence(steps(out)));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Sequences, ConditionWaitsAndExceptions) {
    LogRecorder log(engine.log());
    Owner& owner = make_owner();
    bool gate = false;
    bool passed = false;
    owner.start_sequence([](bool& g, bool& p) -> Sequence {
        co_await wait_until([&g] { return g; });
        p = true;
        co_await next_frame();
        throw std::runtime_error("broken step");
    }(gate, passed));
    run_seconds(0.5);
    EXPECT_FALSE(passed);
    gate = true;
    engine.run_frame(kFrame);
    EXPECT_TRUE(passed);
    engine.run_frame(kFrame);
    EXPECT_TRUE(
        log.contains("exception in " + owner.type_name() + ".sequence on owner: broken step"));
    EXPECT_EQ(engine.scheduler().running_count(), 0u);
}

TEST_F(Sequences, DelayedAndRepeatingCalls) {
    Owner& owner = make_owner();
    int once = 0;
    int repeated = 0;
    owner.invoke_after(1.0f, [&] { ++once; });
    owner.invoke_after(
        0.5f, [&] { ++repeated; }, 0.5f);
    run_seconds(0.9);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);
    // Delayed calls go on while the object is inactive, unlike sequences.
    owner.object().set_active(false);
    run_seconds(1.2);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);
    owner.cancel_invokes();
    run_seconds(1.0);
    EXPECT_EQ(repeated, 4);

    owner.invoke_after(0.1f, [&] { ++once; });
    engine.destroy(owner);
    run_seconds(1.0);
    EXPECT_EQ(once, 1);
}

}  // namespace
}  // namespace platform
