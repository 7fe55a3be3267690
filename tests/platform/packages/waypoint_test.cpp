// The waypoint mover: its path, its speed along it, pausing and ending.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/packages/waypoint/waypoint_mover.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Runs a waypoint mover frame by frame and checks the curve it follows, the distance it covers per
// frame and its state when paused or finished. The Mover fixture supplies a square of waypoints
// and counts end events. UnevenMover takes its paths from parameters and measures each position
// against the convex hull of the waypoints nearby, using the flat geometry helpers defined ahead
// of it. Tests that read path_length() run one frame first and take their starting position after
// it.
constexpr float kFrame = 0.02f;

class Mover : public ::testing::Test {
protected:
    // A square of side 20 on the ground.
    explicit Mover() {
        const Vec3 corners[] = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
        for (std::size_t i = 0; i < 4; ++i) {
            SceneObject& w = engine.create_object("Waypoint" + std::to_string(i));
            w.transform().set_position(corners[i]);
            points.emplace_back(&w);
        }
    }
    WaypointMover& make(bool loop, float speed = 5.0f) {
        SceneObject& car = engine.create_object("Car");
        auto& mover = car.add_component<WaypointMover>();
        mover.waypoints = points;
        mover.loop = loop;
        mover.speed = speed;
        mover.reached_end.add_listener([this](const Argument&) { ++ends; });
        return mover;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / kFrame)); ++i) {
            engine.run_frame(kFrame);
        }
    }

    Engine engine;
    std::vector<Handle<SceneObject>> points;
    int ends = 0;
};

TEST_F(Mover, PausedForTwoSecondsResumesWhereItStopped) {
    WaypointMover& mover = make(true);
    seconds(3.0f);
    const Vec3 before = mover.transform().position();
    const float progress = mover.progress();
    mover.pause();
    seconds(2.0f);
    EXPECT_EQ(mover.transform().position(), before);
    EXPECT_EQ(mover.progress(), progress);
    mover.resume();
    engine.run_frame(kFrame);
    // One frame at speed 5 is 0.1 units. Had the two paused seconds been made up on resuming,
    // progress would jump by 10 more.
    EXPECT_NEAR(mover.progress(), progress + 5.0f * kFrame, 1e-4f);
    EXPECT_LT(distance(mover.transform().position(), before), 5.0f * kFrame * 1.1f);
}

TEST_F(Mover, FollowsASmoothPathThroughEveryWaypointAtItsSpeed) {
    WaypointMover& mover = make(true, 8.0f);
    engine.run_frame(kFrame);
    const float length = mover.path_length();
    EXPECT_GT(length, 60.0f);
    EXPECT_LT(length, 90.0f);
    Vec3 last = mover.transform().position();
    Vec3 before_last = last;
    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    // One lap's worth of frames: a length of 80, the sum of the straight sides, would give 80 / 8
    // / 0.02 = 500.
    const int frames = static_cast<int>(length / 8.0f / kFrame);
    for (int i = 0; i < frames; ++i) {
        engine.run_frame(kFrame);
        const Vec3 p = mover.transform().position();
        EXPECT_NEAR(distance(p, last), 8.0f * kFrame, 0.02f) << "frame " << i;
        before_last = last;
        last = p;
        for (std::size_t w = 0; w < 4; ++w) {
            nearest[w] = std::min(nearest[w], distance(p, points[w]->transform().position()));
        }
    }
    for (float d : nearest) {
        EXPECT_LT(d, 8.0f * kFrame);
    }
    EXPECT_EQ(ends, 0) << "a loop never ends";
    EXPECT_GT(dot(mover.transform().forward(), (last - before_last).normalized()), 0.99f)
        << "faces along the path";
}

// Paths on the ground (y = 0), so the hull checks work in x and z.
struct UnevenCase {
    const char* name;
    std::vector<Vec3> points;
    bool loop;
};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, with x drawn rightwards and z upwards, and zero when the three are in line. For o (0,
// 0), a (1, 0), b (0, 1) it is 1.
float cross_xz(Vec3 o, Vec3 a, Vec3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// p is projected onto the line and the parameter clamped to 0..1, so beyond an end the distance is
// to that end. A segment of zero length takes t = 0, which avoids dividing by zero.
float segment_distance_xz(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab{b.x - a.x, 0.0f, b.z - a.z};
    const Vec3 ap{p.x - a.x, 0.0f, p.z - a.z};
    const float squared = dot(ab, ab);
    const float t = squared > 0.0f ? std::clamp(dot(ap, ab) / squared, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).length();
}

// How far p lies outside the convex hull of `points`, in x and z.
float outside_hull(Vec3 p, std::vector<Vec3> points) {
    std::sort(points.begin(), points.end(),
              [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Built as a monotone chain: the points sorted by x then z give the lower side in the first
    // pass, and the reversed list gives the upper side. The hull runs counter-clockwise, so p is
    // inside when no edge has it on the right. For a square of side 20 from the origin, (21, 10)
    // yields 1.
    std::vector<Vec3> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const Vec3& q : points) {
            // The start + 2 stops the second pass from eating into the finished first chain. A
            // cross product of zero also pops, so points in line are dropped.
            while (hull.size() >= start + 2 &&
                   cross_xz(hull[hull.size() - 2], hull.back(), q) <= 0.0f) {
                hull.pop_back();
            }
            hull.push_back(q);
        }
        // The last point of each chain is the first of the other and would otherwise appear twice.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    bool inside = hull.size() >= 3;
    float nearest = 1e9f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vec3 a = hull[i];
        const Vec3 b = hull[(i + 1) % hull.size()];
        inside = inside && cross_xz(a, b, p) >= 0.0f;
        nearest = std::min(nearest, segment_distance_xz(p, a, b));
    }
    return inside ? 0.0f : nearest;
}

class UnevenMover : public ::testing::TestWithParam<UnevenCase> {};

TEST_P(UnevenMover, CoversSpeedTimesFrameTimeEveryFrameWithinTheWaypointsHull) {
    const UnevenCase& c = GetParam();
    const std::size_t n = c.points.size();
    Engine engine;
    std::vector<Handle<SceneObject>> points;
    for (const Vec3& p : c.points) {
        SceneObject& w = engine.create_object("Waypoint");
        w.transform().set_position(p);
        points.emplace_back(&w);
    }
    auto& mover = engine.create_object("Car").add_component<WaypointMover>();
    mover.waypoints = points;
    mover.loop = c.loop;
    mover.speed = 5.0f;
    const auto chord = [&](std::size_t i, std::size_t j) {
        return distance(c.points[i % n], c.points[j % n]);
    };
    const auto shorter_chord = [&](std::size_t i) {
        float shorter = 1e9f;
        if (c.loop || i > 0) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i
            // = 0; chord() reduces it again.
            shorter = std::min(shorter, chord(i + n - 1, i));
        }
        if (c.loop || i + 1 < n) {
            shorter = std::min(shorter, chord(i, i + 1));
        }
        return shorter;
    };
    // How much further than allowed p lies outside the hull of the waypoints around the chord
    // nearest to it. Near a waypoint the path may swing out by a tenth of the shorter chord
    // there, the allowance tapering from one waypoint to the next: a smooth path through a
    // corner of the hull has to leave it.
    const auto beyond_allowed = [&](const Vec3& p, std::size_t& near) {
        const std::size_t chords = c.loop ? n : n - 1;
        near = 0;
        for (std::size_t i = 1; i < chords; ++i) {
            if (segment_distance_xz(p, c.points[i], c.points[(i + 1) % n]) <
                segment_distance_xz(p, c.points[near], c.points[(near + 1) % n])) {
                near = i;
            }
        }
        const Vec3 a = c.points[near];
        const Vec3 b = c.points[(near + 1) % n];
        const float along = std::clamp(dot(p - a, b - a) / dot(b - a, b - a), 0.0f, 1.0f);
        // On the first leg of kCornerStep, taken open, the shorter chords are 20 and about 0.57,
        // so the allowance falls from 2.0 to 0.057 and is about 1.03 halfway.
        const float allowed =
            0.1f * (shorter_chord(near) * (1.0f - along) + shorter_chord(near + 1) * along);
        std::vector<Vec3> around;
        // k covers the chord's two ends and one waypoint on either side, shifted up by n so that
        // near = 0 does not underflow. With near = 0 and n = 5 it runs from 4 to 7: a loop takes
        // points 4, 0, 1 and 2, and an open path skips the 4.
        for (std::size_t k = near + n - 1; k <= near + n + 2; ++k) {
            if (c.loop || (k >= n && k < 2 * n)) {
                around.push_back(c.points[k % n]);
            }
        }
        return outside_hull(p, around) - allowed;
    };
    constexpr float kSixtieth = 1.0f / 60.0f;
    engine.run_frame(kSixtieth);
    Vec3 last = mover.transform().position();
    // Two frames are held back so that an open path does not reach its end inside the loop, where
    // a shortened last step would break the distance check.
    const int frames = static_cast<int>(mover.path_length() / 5.0f / kSixtieth) - 2;
    for (int i = 0; i < frames; ++i) {
        engine.run_frame(kSixtieth);
        const Vec3 p = mover.transform().position();
        ASSERT_NEAR(distance(p, last), 5.0f * kSixtieth, 0.01f * 5.0f * kSixtieth) << "frame " << i;
        std::size_t near = 0;
        ASSERT_LE(beyond_allowed(p, near), 0.0f)
            << "frame " << i << " at " << p.x << ", " << p.z << " by chord " << near;
        last = p;
    }
}

// Long legs with one short step at a corner, where a curve with tangents set by the spacing
// alone bows out along the long leg running into it.
const std::vector<Vec3> kCornerStep = {
    {0, 0, 0}, {20, 0, 0}, {20.4f, 0, 0.4f}, {20.4f, 0, 20}, {0, 0, 20}};

INSTANTIATE_TEST_SUITE_P(
    Paths, UnevenMover,
    ::testing::Values(
        UnevenCase{"corner_step_open", kCornerStep, false},
        UnevenCase{"corner_step_looped", kCornerStep, true},
        UnevenCase{
            "uneven_bend_open",
            {{0, 0, 0}, {6, 0, 0}, {8, 0, 1}, {9, 0, 3}, {9, 0, 9}, {3, 0, 12}, {2, 0, 12.5f}},
            false},
        UnevenCase{"zigzag_looped",
                   {{0, 0, 0}, {10, 0, 0}, {10.5f, 0, 2}, {14, 0, 2.5f}, {12, 0, 12}, {1, 0, 9}},
                   true}),
    test_support::CaseName{});

TEST_F(Mover, StopsAtTheLastWaypointAndSaysSoOnce) {
    WaypointMover& mover = make(false, 10.0f);
    // Ten seconds at speed 10 allow 100 units for three sides of 20, so the mover sits at the end
    // for a while and a repeated event would show up in ends.
    seconds(10.0f);
    EXPECT_TRUE(mover.finished());
    EXPECT_EQ(ends, 1);
    EXPECT_LT(distance(mover.transform().position(), points[3]->transform().position()), 1e-3f);
}

}  // namespace
}  // namespace platform
