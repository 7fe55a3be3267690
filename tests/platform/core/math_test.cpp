#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr float kEps = 1e-4f;

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(Math, EulerAxesFollowTheFrameConvention) {
    // Yaw 90 turns forward (+Z) to the right (+X); pitch 90 turns forward down (-Y); roll 90
    // turns right (+X) up (+Y).
    expect_near(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expect_near(Quat::euler(90, 0, 0) * Vec3::forward(), -Vec3::up());
    expect_near(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {45, 0, 0}, {0, 0, 180}};
    for (const Vec3& e : cases) {
        const Quat q = Quat::euler(e);
        const Quat back = Quat::euler(q.euler_angles());
        EXPECT_LT(angle_between(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, EulerAnglesNearAQuarterTurnOfPitchKeepTheRoll) {
    const Vec3 cases[] = {{89.75f, 0, 30}, {89.9f, 20, 30}, {270.2f, 10, 45}, {88.0f, 0, 60}};
    for (const Vec3& e : cases) {
        const Vec3 back = Quat::euler(e).euler_angles();
        EXPECT_NEAR(delta_angle(back.x, e.x), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(delta_angle(back.y, e.y), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(delta_angle(back.z, e.z), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, AnExactQuarterTurnOfPitchReadsBackExactly) {
    EXPECT_EQ(Quat::euler(90, 0, 0).euler_angles().x, 90.0f);
    EXPECT_EQ(Quat::euler(-90, 0, 0).euler_angles().x, 270.0f);
    const Vec3 turned = Quat::euler(90, 40, 0).euler_angles();
    EXPECT_EQ(turned.x, 90.0f);
    EXPECT_NEAR(turned.y, 40.0f, 1e-3f);
}

TEST(Math, EulerAnglesAreWrappedIntoZeroTo360) {
    const Vec3 e = Quat::euler(-10, -90, 0).euler_angles();
    EXPECT_NEAR(e.x, 350.0f, 1e-3f);
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
}

TEST(Math, LookRotationFacesTheDirection) {
    const Vec3 dir = Vec3{1, 2, -3}.normalized();
    expect_near(Quat::look_rotation(dir) * Vec3::forward(), dir);
}

TEST(Math, AngleHelpers) {
    EXPECT_FLOAT_EQ(wrap_degrees(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(wrap_degrees(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(delta_angle(10.0f, 350.0f), -20.0f);
}

}  // namespace
}  // namespace platform
