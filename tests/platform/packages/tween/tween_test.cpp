// The tween system in frames: clocks and delays, loops, completion and kill, rotations, shakes,
// UI targets, and targets that go away.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/packages/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// An eighth of a second is exact in binary, so frame times add up without rounding.
constexpr float kStep = 0.125f;

// Gives each test a new engine with the tween system installed and its log recorded. Tests that go
// through a table of cases build an engine per case instead, so that no tween or clock carries
// over.
class Tweens : public ::testing::Test {
protected:
    Tweens() : log(engine.log()), tweens(install_tweens(engine)) {}

    // Whole steps only, rounded up: 0.25 runs two frames, and 0.3 would run three, 0.375 s. Times
    // in the tests are therefore multiples of an eighth.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            engine.run_frame(kStep);
        }
    }

    // Declared first because members are built in this order and the other two are made from it;
    // it is also destroyed last.
    Engine engine;
    LogRecorder log;
    TweenSystem& tweens;
};

struct ClockCase {
    float after;  // seconds run so far
    float value;  // the fill amount then
    // True once the callback has run and no tween is active.
    bool done;
};

// Fill 0 -> 1 over 1 s after a 0.5 s delay, two cycles back and forth, with the time scale at 0.
TEST_F(Tweens, ADelayedYoyoOnUnscaledTimeRunsWhileTheTimeScaleIsZero) {
    // The tween starts from the value it finds, 0.2, so half way to 1 is 0.2 + 0.5 * 0.8 = 0.6.
    // The delay comes once, not before each cycle: 0.5 + 2 * 1 s ends at 2.5 s.
    const ClockCase cases[] = {
        {0.25f, 0.2f, false},  // in the delay the value is left alone
        {0.5f, 0.2f, false},   // the delay is over: the tween begins from 0.2 next step
        {1.0f, 0.6f, false},   // half way out
        {1.5f, 1.0f, false},   // the far end, turning back
        {2.0f, 0.6f, false},   // half way back
        {2.5f, 0.2f, true},    // back where it began: two cycles done
        {3.0f, 0.2f, true},
    };
    engine.time().set_time_scale(0.0f);
    auto& icon = engine.create_object("PlayIcon").add_component<Image>();
    icon.set_fill_amount(0.2f);
    int completions = 0;
    tweens.fill(icon, 1.0f, 1.0f)
        .delay(0.5f)
        .loops(2, LoopType::kYoyo)
        .unscaled()
        .on_complete([&completions] { ++completions; });
    float elapsed = 0.0f;
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.after);
        // The table's times count from the start, so only the difference is run.
        run(c.after - elapsed);
        elapsed = c.after;
        EXPECT_NEAR(icon.fill_amount(), c.value, 1e-6f);
        EXPECT_EQ(completions, c.done ? 1 : 0);
        EXPECT_EQ(tweens.active_count(), c.done ? 0u : 1u);
    }
    // Compared exactly, as the way back must finish on the stored start value and not merely near
    // it.
    EXPECT_EQ(icon.fill_amount(), 0.2f);
}

TEST_F(Tweens, ATweenOnScaledTimeStandsStillWhileTheTimeScaleIsZero) {
    engine.time().set_time_scale(0.0f);
    auto& icon = engine.create_object("PlayIcon").add_component<Image>();
    icon.set_fill_amount(0.0f);
    Tween tween = tweens.fill(icon, 1.0f, 1.0f);
    run(5.0f);
    EXPECT_EQ(icon.fill_amount(), 0.0f);
    // Frames that bring no scaled time neither advance nor finish it.
    EXPECT_TRUE(tween.is_active());
    // From here a second of frames is half a second for the tween, so it reaches 0.5 after one and
    // its end after two.
    engine.time().set_time_scale(0.5f);
    run(1.0f);
    EXPECT_NEAR(icon.fill_amount(), 0.5f, 1e-6f);
    run(1.0f);
    EXPECT_EQ(icon.fill_amount(), 1.0f);
    EXPECT_FALSE(tween.is_active());
}

// One row for a move of x from 0 to 10 that takes 1 s a cycle; `run` is the total time in seconds.
struct LoopCase {
    int loops;
    LoopType type;
    float run;
    float value;
    int completions;
};

TEST_F(Tweens, LoopsRestartOrComeBackAndEndOnTheRightSide) {
    // At 1.25 s a tween is a quarter into its second cycle: restarting gives 2.5, coming back
    // gives 10 - 2.5 = 7.5. At the very end a restarting tween stays at 10 and does not wrap to 0,
    // and a yoyo ends at 10 after an odd number of cycles and at 0 after an even one.
    const LoopCase cases[] = {
        {1, LoopType::kRestart, 0.75f, 7.5f, 0},
        {1, LoopType::kRestart, 1.0f, 10.0f, 1},
        {3, LoopType::kRestart, 1.25f, 2.5f, 0},
        {3, LoopType::kRestart, 3.0f, 10.0f, 1},
        {3, LoopType::kYoyo, 1.25f, 7.5f, 0},
        {3, LoopType::kYoyo, 3.0f, 10.0f, 1},
        {2, LoopType::kYoyo, 2.0f, 0.0f, 1},
        {-1, LoopType::kRestart, 100.25f, 2.5f, 0},
        {-1, LoopType::kYoyo, 101.25f, 7.5f, 0},
        // 0 plays once, anything below -1 is endless.
        {0, LoopType::kRestart, 1.0f, 10.0f, 1},
        {-7, LoopType::kRestart, 10.5f, 5.0f, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.loops << (c.type == LoopType::kYoyo ? " yoyo " : " restart ") << c.run);
        Engine e;
        TweenSystem& t = install_tweens(e);
        SceneObject& object = e.create_object("o");
        int completions = 0;
        t.move(object, {10, 0, 0}, 1.0f).loops(c.loops, c.type).on_complete([&] { ++completions; });
        for (float s = 0.0f; s < c.run; s += kStep) {
            e.run_frame(kStep);
        }
        EXPECT_NEAR(object.transform().position().x, c.value, 1e-4f);
        EXPECT_EQ(completions, c.completions);
    }
}

// One row for a fade from 0 to 1 that is killed half way through its first cycle.
struct KillCase {
    const char* name;
    int loops;
    bool complete;
    float value;
    int completions;
};

TEST_F(Tweens, KillStopsWhereTheValueIsOrCompletesIt) {
    // Completing goes to the end of all the cycles, not of the current one, so a yoyo of two
    // returns to 0. An endless tween has no such end, so it keeps its value and its callback stays
    // silent.
    const KillCase cases[] = {
        {"without completing: left where it was", 1, false, 0.5f, 0},
        {"completing: the final value and the callback", 1, true, 1.0f, 1},
        {"completing a yoyo pair ends where it began", 2, true, 0.0f, 1},
        {"an endless tween is only stopped", -1, true, 0.5f, 0},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        TweenSystem& t = install_tweens(e);
        auto& image = e.create_object("Panel").add_component<Image>();
        image.set_alpha(0.0f);
        int completions = 0;
        t.fade(image, 1.0f, 1.0f).loops(c.loops, LoopType::kYoyo).on_complete([&] {
            ++completions;
        });
        // Four steps of an eighth make half of the 1 s cycle, exactly, so the alpha can be
        // compared without a tolerance.
        for (int i = 0; i < 4; ++i) {
            e.run_frame(kStep);
        }
        ASSERT_EQ(image.alpha(), 0.5f);
        // The return value is the number of tweens stopped.
        EXPECT_EQ(t.kill(image, c.complete), 1);
        EXPECT_EQ(image.alpha(), c.value);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(t.active_count(), 0u);
        // One more frame shows that nothing still writes to the image, as a tween only marked as
        // ended might.
        e.run_frame(kStep);
        EXPECT_EQ(image.alpha(), c.value);
    }
}

TEST_F(Tweens, KillByTargetLeavesOtherTargetsAlone) {
    Canvas& canvas = engine.create_object("Canvas").add_component<Canvas>();
    SceneObject& panel = engine.create_object("Panel", &canvas.object());
    auto& rect = panel.add_component<RectTransform>();
    auto& image = panel.add_component<Image>();
    image.set_alpha(0.0f);
    tweens.move_anchored(rect, {0, 100}, 1.0f);
    tweens.scale(panel, {2, 2, 2}, 1.0f);
    tweens.rotate(panel, {0, 0, 90}, 1.0f);
    tweens.shake_anchored(rect, 1.0f, 10.0f);
    // Aimed at the image component and not at the object, so it must outlive both kills below.
    Tween fade = tweens.fade(image, 1.0f, 1.0f);
    run(0.5f);
    // The rect transform and its object are one target; the image's fade is its own.
    EXPECT_EQ(tweens.kill(rect), 4);
    EXPECT_EQ(tweens.kill(panel), 0);
    EXPECT_TRUE(fade.is_active());
    const Vec3 scale = panel.transform().local_scale();
    run(0.25f);
    // Still the half-way scale, while the fade has gone on from 0.5 to 0.75.
    EXPECT_EQ(panel.transform().local_scale(), scale);
    EXPECT_NEAR(image.alpha(), 0.75f, 1e-6f);
}

// One turn about z, in degrees.
struct TurnCase {
    const char* name;
    float from;
    float to;
    RotateMode mode;
    float halfway;  // wrapped into 0..360
};

// The final angle alone cannot tell a short turn from a long one, or two full rounds from none, so
// the test also adds up the turning frame by frame.
TEST_F(Tweens, TheShortestTurnFrom350To10Turns20) {
    const TurnCase cases[] = {
        {"350 to 10, shortest: through 0", 350, 10, RotateMode::kShortest, 0},
        {"10 to 350, shortest: back through 0", 10, 350, RotateMode::kShortest, 0},
        {"350 to 10 as written: the long way", 350, 10, RotateMode::kAsGiven, 180},
        {"0 to 90, either way", 0, 90, RotateMode::kShortest, 45},
        {"0 to 720 as written: twice round", 0, 720, RotateMode::kAsGiven, 0},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        TweenSystem& t = install_tweens(e);
        SceneObject& lever = e.create_object("HandBrake");
        lever.transform().set_euler_angles({0, 0, c.from});
        t.rotate(lever, {0, 0, c.to}, 1.0f, c.mode);
        float turned = 0.0f;
        float last = c.from;
        for (int i = 0; i < 8; ++i) {
            e.run_frame(kStep);
            const float z = lever.transform().euler_angles().z;
            // The signed shortest difference is the true one only while a frame turns less than
            // 180 degrees. The fastest case, 720 degrees in 8 frames, turns 90 in each.
            turned += delta_angle(last, z);
            last = z;
            // The fourth frame ends at 0.5 s, half of the turn.
            if (i == 3) {
                EXPECT_NEAR(delta_angle(c.halfway, z), 0.0f, 1e-3f);
            }
        }
        EXPECT_NEAR(delta_angle(c.to, lever.transform().euler_angles().z), 0.0f, 1e-3f);
        // From 350 to 10 the shortest turn is +20, while as written it is 10 - 350 = -340.
        const float expected =
            c.mode == RotateMode::kShortest ? delta_angle(c.from, c.to) : c.to - c.from;
        EXPECT_NEAR(turned, expected, 1e-2f);
    }
}

// The given angle is the start and the angle the object had is the end. The jump to 90 happens in
// the call itself, before any frame, and half way back to 20 is (90 + 20) / 2 = 55.
TEST_F(Tweens, RotateFromJumpsToTheStartAndTurnsBack) {
    SceneObject& control = engine.create_object("Race");
    control.transform().set_euler_angles({0, 0, 20});
    tweens.rotate_from(control, {0, 0, 90}, 1.0f);
    EXPECT_NEAR(control.transform().euler_angles().z, 90.0f, 1e-3f);
    run(0.5f);
    EXPECT_NEAR(control.transform().euler_angles().z, 55.0f, 1e-3f);
    run(0.5f);
    EXPECT_NEAR(control.transform().euler_angles().z, 20.0f, 1e-3f);
}

// A pedal's inner graphic is moved by its local position, which for a UI object is its rect
// transform's.
TEST_F(Tweens, ALocalMoveOfAUiObjectMovesItsRectTransformAndTheLaterTweenDecides) {
    engine.create_object("Canvas").add_component<Canvas>();
    SceneObject& pedal = engine.create_object("Race", engine.find("Canvas"));
    pedal.add_component<RectTransform>();
    SceneObject& inner = engine.create_object("Inner", &pedal);
    auto& rect = inner.add_component<RectTransform>();
    rect.set_local_position({5.9f, -8.6f, 0});
    // The press takes 0.5 s and the release begins 0.25 s later, so for a quarter of a second both
    // write the same position.
    tweens.move_local(inner, {-1, 1, 0}, 0.5f);
    run(0.25f);
    tweens.move_local(inner, {5.9f, -8.6f, 0}, 0.5f);
    run(0.25f);
    // The press tween has ended at its target; the release tween, half way, set the value after.
    EXPECT_EQ(tweens.active_count(), 1u);
    // The press ends with x at -1, so a positive x shows that the release, added later, was
    // applied after it.
    EXPECT_GT(rect.local_position().x, 0.0f);
    run(0.25f);
    EXPECT_NEAR(rect.local_position().x, 5.9f, 1e-4f);
    EXPECT_NEAR(rect.local_position().y, -8.6f, 1e-4f);
    // The object's plain transform must stay untouched: the move went to the rect transform alone.
    EXPECT_EQ(inner.transform().local_position(), Vec3{});
    EXPECT_EQ(tweens.active_count(), 0u);
}

TEST_F(Tweens, AShakeStaysWithinItsStrengthFadesOutAndComesBackToRest) {
    auto shake = [](std::uint64_t seed) {
        // The engine's seed is the source of the shake's randomness, so an engine per call lets
        // the same seed repeat the path exactly and another seed change it.
        Engine e(EngineConfig{seed, {}});
        TweenSystem& t = install_tweens(e);
        e.create_object("Canvas").add_component<Canvas>();
        auto& rect = e.create_object("Popup", e.find("Canvas")).add_component<RectTransform>();
        rect.set_anchored_position({100, 50});
        t.shake_anchored(rect, 1.0f, 20.0f, 10, 90.0f, true);
        std::vector<Vec2> path;
        // 64 frames of 1/64 s make exactly the 1 s of the shake, so the last entry is the rest
        // position itself and not a point close to it.
        for (int i = 0; i < 64; ++i) {
            e.run_frame(1.0f / 64.0f);
            path.push_back(rect.anchored_position());
        }
        return path;
    };
    const std::vector<Vec2> path = shake(7);
    EXPECT_EQ(path.back(), (Vec2{100, 50}));
    float early = 0.0f;
    float late = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float off = (path[i] - Vec2{100, 50}).length();
        EXPECT_LE(off, 20.0f + 1e-3f);
        // The first and the last quarter of the path are compared: with fading on, the swing must
        // exceed half the strength early and stay below it late.
        if (i < 16) {
            early = std::max(early, off);
        }
        if (i >= 48) {
            late = std::max(late, off);
        }
    }
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(late, 10.0f);
    EXPECT_EQ(shake(7), path);
    EXPECT_NE(shake(8), path);
}

// Both kinds of target are covered: the object itself and a component that goes away with it. The
// tweens end without calling their completions and without a line in the log.
TEST_F(Tweens, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    SceneObject& panel = engine.create_object("Panel");
    auto& text = panel.add_component<Text>();
    bool completed = false;
    Tween move = tweens.move(panel, {1, 2, 3}, 1.0f).on_complete([&] { completed = true; });
    Tween fade = tweens.fade(text, 0.0f, 1.0f).on_complete([&] { completed = true; });
    run(0.5f);
    engine.destroy(panel);
    run(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(move.is_active());
    EXPECT_FALSE(fade.is_active());
    EXPECT_EQ(tweens.active_count(), 0u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // A handle to an ended tween does nothing.
    move.ease(Ease::kOutBack).delay(1.0f).kill(true);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, TweensMadeByACompletionTakeTheirFirstStepNextFrame) {
    auto& bar = engine.create_object("Bar").add_component<Image>();
    bar.set_fill_amount(0.0f);
    float seen_at_completion = -1.0f;
    // The end value is written before the callback runs, so the callback sees 1 and a tween begun
    // there starts from 1.
    tweens.fill(bar, 1.0f, 0.25f).on_complete([&] {
        tweens.fill(bar, 0.0f, 0.5f);
        seen_at_completion = bar.fill_amount();
    });
    run(0.25f);
    EXPECT_EQ(seen_at_completion, 1.0f);
    // Had the new tween stepped in the same frame, an eighth of its 0.5 s would already have taken
    // the bar down to 0.75.
    EXPECT_EQ(bar.fill_amount(), 1.0f);
    run(0.25f);
    EXPECT_NEAR(bar.fill_amount(), 0.5f, 1e-6f);
}

TEST_F(Tweens, ACompletionThatThrowsIsLogged) {
    SceneObject& o = engine.create_object("o");
    // With no length the tween reaches its end and completes in its first frame. The exception
    // comes after the value is set, and it is caught and logged instead of leaving the frame.
    tweens.move(o, {1, 0, 0}, 0.0f).on_complete([] { throw std::runtime_error("no sound"); });
    engine.run_frame(kStep);
    EXPECT_EQ(o.transform().position(), (Vec3{1, 0, 0}));
    EXPECT_TRUE(log.contains("exception in tween completion: no sound"));
}

TEST_F(Tweens, EasesSnappingAndScrolls) {
    engine.create_object("Canvas").add_component<Canvas>();
    SceneObject& view_object = engine.create_object("Levels", engine.find("Canvas"));
    view_object.add_component<RectTransform>().set_size_delta({400, 100});
    auto& view = view_object.add_component<ScrollView>();
    auto& content = engine.create_object("Content", &view_object).add_component<RectTransform>();
    // Content 1200 wide in a view of 400 leaves 800 to scroll, so a position of 0.25 shifts it
    // left by 200 and a position of 1 by 800.
    content.set_size_delta({1200, 100});
    view.set_content(&content);
    const float left = content.rect().min.x;
    tweens.scroll_horizontal(view, 1.0f, 1.0f).ease(Ease::kInQuad);
    SceneObject& mover = engine.create_object("mover");
    tweens.move(mover, {10, 0, 0}, 1.0f).snapping();
    run(0.5f);
    // Half the time through in-quad is 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(view.horizontal_normalized_position(), 0.25f, 1e-6f);
    EXPECT_NEAR(content.rect().min.x, left - 200.0f, 1e-3f);
    EXPECT_EQ(mover.transform().position().x, 5.0f);
    run(0.125f);
    EXPECT_EQ(mover.transform().position().x, 6.0f);  // 6.25 rounded
    run(0.375f);
    EXPECT_EQ(view.horizontal_normalized_position(), 1.0f);
    EXPECT_NEAR(content.rect().min.x, left - 800.0f, 1e-3f);
}

// With no length there is no cycle time to divide by, and no last cycle to complete. A yoyo must
// hold the end value too, and not swap ends from frame to frame.
TEST_F(Tweens, AnEndlessTweenOfNoLengthHoldsItsEndValueAndNeverCompletes) {
    for (const LoopType type : {LoopType::kRestart, LoopType::kYoyo}) {
        SCOPED_TRACE(type == LoopType::kYoyo ? "yoyo" : "restart");
        Engine e;
        TweenSystem& t = install_tweens(e);
        SceneObject& badge = e.create_object("Badge");
        int completions = 0;
        Tween endless =
            t.scale(badge, {2, 2, 2}, 0.0f).loops(-1, type).on_complete([&] { ++completions; });
        for (int i = 0; i < 40; ++i) {
            e.run_frame(kStep);
            // Put back to one so that the next check proves the tween writes in each frame and did
            // not just leave its value there once.
            badge.transform().set_local_scale(Vec3::one());
            e.run_frame(kStep);
            ASSERT_EQ(badge.transform().local_scale(), (Vec3{2, 2, 2}));
        }
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(endless.is_active());
        // Asking for completion changes nothing here: with no end to go to, the tween is stopped
        // and its callback is not called.
        endless.kill(true);
        EXPECT_FALSE(endless.is_active());
        EXPECT_EQ(completions, 0);
    }
}

// Counts the straight legs of a shake by its changes of direction along one line: n legs have n -
// 1 reversals.
TEST_F(Tweens, AShakeMakesItsTurnsASecondTimesItsDuration) {
    struct LegCase {
        float duration;
        int vibrato;
        int legs;
    };
    // The legs are duration times vibrato, with at least two so that it can go out and come back:
    // 0.1 * 10 is 1 but gives 2. The 0.7 row also guards the rounding, as 0.7f lies just below 0.7
    // and cutting its exact product with 10 would give 6.
    const LegCase cases[] = {{0.7f, 10, 7}, {0.3f, 10, 3}, {1.0f, 10, 10}, {0.1f, 10, 2}};
    for (const LegCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.vibrato);
        Engine e;
        TweenSystem& t = install_tweens(e);
        e.create_object("Canvas").add_component<Canvas>();
        auto& rect = e.create_object("Popup", e.find("Canvas")).add_component<RectTransform>();
        // No randomness and no fading: every leg swings across the rest point on one line.
        t.shake_anchored(rect, c.duration, 10.0f, c.vibrato, 0.0f, false);
        std::vector<Vec2> path{rect.anchored_position()};
        // 1100 frames of 1/1024 s are about 1.07 s, enough for the longest case to finish.
        for (int i = 0; i < 1100; ++i) {
            e.run_frame(1.0f / 1024.0f);
            path.push_back(rect.anchored_position());
        }
        // The direction of the first leg as a unit vector, taken over its first 8 frames, about 8
        // ms. It needs a rect that has moved by then, or the division would be by zero.
        const Vec2 line = (path[8] - path[0]) / (path[8] - path[0]).length();
        int reversals = 0;
        float last_step = 0.0f;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Vec2 move = path[i] - path[i - 1];
            // The movement projected on that line: its sign says which way the rect is going.
            const float step = move.x * line.x + move.y * line.y;
            // Frames with hardly any movement, such as those after the end, have no reliable sign.
            // Skipping them keeps the last real direction for the next comparison.
            if (std::abs(step) < 1e-6f) {
                continue;
            }
            // Zero means that no movement has been seen yet, so the first step is not taken for a
            // reversal.
            if (last_step != 0.0f && (step > 0.0f) != (last_step > 0.0f)) {
                ++reversals;
            }
            last_step = step;
        }
        EXPECT_EQ(reversals + 1, c.legs);
    }
}

// A plain test without the fixture, which would have installed the system and whose member
// `tweens` would hide the function called here.
TEST(TweenInstall, UsingTweensWithoutInstallingThemSaysWhatToDo) {
    Engine engine;
    try {
        tweens(engine);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The message must name the function to call, so that the error tells a caller how to
        // proceed.
        EXPECT_NE(std::string(e.what()).find("install_tweens"), std::string::npos);
    }
    TweenSystem& installed = install_tweens(engine);
    // Installing again returns the system already there, so tweens in progress and references to
    // it are kept.
    EXPECT_EQ(&install_tweens(engine), &installed);
    EXPECT_EQ(&tweens(engine), &installed);
}

}  // namespace
}  // namespace platform
