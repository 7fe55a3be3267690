/*
 * Checks rotations, angle helpers and matrices against results known by hand and by converting
 * there and back. Angles are in degrees, and vectors are compared axis by axis through expect_near
 * with one small tolerance. Euler angles are tested both as rotations and as separate numbers,
 * with extra care around a pitch of 90, where yaw and roll become hard to tell apart. The matrix
 * test builds a small object tree in an Engine, because it compares a transform's matrices with
 * that transform's own point conversion.
 */
#include "platform/core/math.h"

#include "platform/core/engine.h"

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
        // Compares the rotations and not the angles, since different triples can describe the same
        // rotation and the one read back need not be the one put in.
        EXPECT_LT(angle_between(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, EulerAnglesNearAQuarterTurnOfPitchKeepTheRoll) {
    // These pitches lie 0.25, 0.1, 0.2 and 2 degrees from straight down or up. Treating them as an
    // exact quarter turn would merge the roll into the yaw, so each angle is checked by itself.
    const Vec3 cases[] = {{89.75f, 0, 30}, {89.9f, 20, 30}, {270.2f, 10, 45}, {88.0f, 0, 60}};
    for (const Vec3& e : cases) {
        const Vec3 back = Quat::euler(e).euler_angles();
        // The difference is taken around the circle, so 359.999 read back for 0 counts as close.
        EXPECT_NEAR(delta_angle(back.x, e.x), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(delta_angle(back.y, e.y), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(delta_angle(back.z, e.z), 0.0f, 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, AnExactQuarterTurnOfPitchReadsBackExactly) {
    EXPECT_EQ(Quat::euler(90, 0, 0).euler_angles().x, 90.0f);
    EXPECT_EQ(Quat::euler(-90, 0, 0).euler_angles().x, 270.0f);
    // At this pitch yaw and roll turn about the same line, so only their combination can be
    // recovered. With no roll given, the full 40 is expected back as yaw.
    const Vec3 turned = Quat::euler(90, 40, 0).euler_angles();
    EXPECT_EQ(turned.x, 90.0f);
    EXPECT_NEAR(turned.y, 40.0f, 1e-3f);
}

TEST(TransformMatrix, AgreesWithThePointsUnderASkewingParent) {
    Engine engine;
    SceneObject& parent = engine.create_object("parent");
    parent.transform().set_local_scale({3, 1, 1});
    parent.transform().set_local_position({1, 2, 3});
    SceneObject& child = engine.create_object("child", &parent);
    child.transform().set_local_euler_angles({0, 0, 45});
    child.transform().set_local_position({0.5f, 0, 0});
    SceneObject& grandchild = engine.create_object("grandchild", &child);
    grandchild.transform().set_local_scale({1, 2, 1});
    grandchild.transform().set_local_euler_angles({10, 20, 30});

    const Mat4 m = grandchild.transform().local_to_world_matrix();
    const Mat4 back = grandchild.transform().world_to_local_matrix();
    // Built from position, rotation and one scale per axis, a form that cannot hold skew. It
    // serves as the counterexample to the real matrix.
    const Mat4 lossy =
        Mat4::trs(grandchild.transform().position(), grandchild.transform().rotation(),
                  grandchild.transform().lossy_scale());
    bool lossy_differs = false;
    for (const Vec3 p : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 2, 3}}) {
        expect_near(m.transform_point(p), grandchild.transform().transform_point(p));
        expect_near(back.transform_point(m.transform_point(p)), p);
        // One point that lands more than 0.1 away is enough, as some points may agree by chance.
        lossy_differs =
            lossy_differs || distance(lossy.transform_point(p), m.transform_point(p)) > 0.1f;
    }
    // The parent's non-uniform scale skews the rotated child: no rotation and scale give it.
    EXPECT_TRUE(lossy_differs);
}

// The determinant is the signed volume factor: moving and rotating leave it at 1, flipping one
// axis makes it negative, and scales multiply, 2 * 3 * 4 = 24.
TEST(Mat4Determinant, IsMinusOneForAMirror) {
    EXPECT_NEAR(Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {1, 1, 1}).determinant(), 1.0f,
                1e-5f);
    EXPECT_NEAR(Mat4::scaling({1, 1, -1}).determinant(), -1.0f, 1e-6f);
    EXPECT_NEAR(Mat4::scaling({2, 3, 4}).determinant(), 24.0f, 1e-5f);
}

TEST(Math, EulerAnglesAreWrappedIntoZeroTo360) {
    const Vec3 e = Quat::euler(-10, -90, 0).euler_angles();
    EXPECT_NEAR(e.x, 350.0f, 1e-3f);
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
}

TEST(Math, LookRotationFacesTheDirection) {
    // Normalized because a rotated forward vector has length 1 and could not match a longer
    // direction.
    const Vec3 dir = Vec3{1, 2, -3}.normalized();
    expect_near(Quat::look_rotation(dir) * Vec3::forward(), dir);
}

TEST(Math, AngleHelpers) {
    EXPECT_FLOAT_EQ(wrap_degrees(-30.0f), 330.0f);
    // Two full turns give 0 and not 360, so the upper end is outside the range.
    EXPECT_FLOAT_EQ(wrap_degrees(720.0f), 0.0f);
    // The result is the signed shortest way from the first angle to the second: from 350 to 10 it
    // crosses zero and gives 20, not -340.
    EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(delta_angle(10.0f, 350.0f), -20.0f);
}

}  // namespace
}  // namespace platform
