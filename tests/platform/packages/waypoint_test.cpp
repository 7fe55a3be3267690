// The waypoint mover: its path, its speed along it, pausing and ending.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/packages/waypoint/waypoint_mover.h"

namespace platform {
namespace {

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

TEST(UnevenMover, CoversSpeedTimesFrameTimeEveryFrame) {
    // Long legs with one short step at the corner, where an evenly timed curve hooks outwards.
    const Vec3 corners[] = {{0, 0, 0}, {20, 0, 0}, {20.4f, 0, 0.4f}, {20.4f, 0, 20}, {0, 0, 20}};
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "open");
        Engine engine;
        std::vector<Handle<SceneObject>> points;
        for (const Vec3& c : corners) {
            SceneObject& w = engine.create_object("Waypoint");
            w.transform().set_position(c);
            points.emplace_back(&w);
        }
        auto& mover = engine.create_object("Car").add_component<WaypointMover>();
        mover.waypoints = points;
        mover.loop = loop;
        mover.speed = 5.0f;
        constexpr float kSixtieth = 1.0f / 60.0f;
        engine.run_frame(kSixtieth);
        Vec3 last = mover.transform().position();
        const int frames = static_cast<int>(mover.path_length() / 5.0f / kSixtieth) - 2;
        for (int i = 0; i < frames; ++i) {
            engine.run_frame(kSixtieth);
            const Vec3 p = mover.transform().position();
            ASSERT_NEAR(distance(p, last), 5.0f * kSixtieth, 0.01f * 5.0f * kSixtieth)
                << "frame " << i;
            last = p;
        }
    }
}

TEST_F(Mover, StopsAtTheLastWaypointAndSaysSoOnce) {
    WaypointMover& mover = make(false, 10.0f);
    seconds(10.0f);
    EXPECT_TRUE(mover.finished());
    EXPECT_EQ(ends, 1);
    EXPECT_LT(distance(mover.transform().position(), points[3]->transform().position()), 1e-3f);
}

}  // namespace
}  // namespace platform
