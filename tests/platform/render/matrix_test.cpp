// The 4x4 matrix: products, inverses, points and the projections the cameras use.

#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Compares two matrices element by element with an absolute tolerance. The checks are EXPECT
// rather than ASSERT, so one call reports all sixteen elements and names the row and column of
// those that differ.
void expect_near(const Mat4& a, const Mat4& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element (" << r << ", " << c << ")";
        }
    }
}

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Mat4, ElementsAreRowAndColumnStoredByColumn) {
    Mat4 m = Mat4::zero();
    m(1, 3) = 7.0f;
    // Column-major storage: element (row, column) sits at column * 4 + row, so (1, 3) is slot 13.
    // A row-major layout would put it in slot 7.
    EXPECT_EQ(m.m[3 * 4 + 1], 7.0f);
    EXPECT_EQ(m.row(1), (Vec4{0, 0, 0, 7}));
    EXPECT_EQ(m.column(3), (Vec4{0, 7, 0, 0}));
}

TEST(Mat4, AProductAppliesTheRightFactorFirst) {
    const Mat4 move = Mat4::translation({10, 0, 0});
    const Mat4 turn = Mat4::rotation(Quat::euler(0, 90, 0));
    // Turning +Z by 90 degrees of yaw gives +X.
    expect_near((move * turn).transform_point({0, 0, 1}), {11, 0, 0});
    // The move now comes first: (0, 0, 1) becomes (10, 0, 1), then the yaw sends +X to -Z and +Z
    // to +X, giving (1, 0, -10).
    expect_near((turn * move).transform_point({0, 0, 1}), {1, 0, -10});
}

struct PoseCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

class Mat4Inverse : public ::testing::TestWithParam<PoseCase> {};

TEST_P(Mat4Inverse, UndoesTheMatrix) {
    const PoseCase& c = GetParam();
    const Mat4 m = Mat4::trs(c.position, Quat::euler(c.euler), c.scale);
    expect_near(m.inverse() * m, Mat4::identity());
    expect_near(m * m.inverse(), Mat4::identity());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mat4Inverse,
    ::testing::Values(PoseCase{"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                      PoseCase{"moved_and_turned", {1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
                      PoseCase{"scaled_unevenly", {-5, 0.5f, 9}, {0, 270, 0}, {2, 1, 2}},
                      PoseCase{"near_gimbal_lock", {0, 100, 0}, {89, 0, 45}, {0.5f, 3, 1}}),
    test_support::CaseName{});

TEST(Mat4, ASingularMatrixHasTheZeroInverse) {
    // A scale of 0 on y makes the determinant 0. The comparison is exact, so the result must be
    // the zero matrix itself and not one holding huge or NaN values.
    EXPECT_EQ(Mat4::scaling({1, 0, 1}).inverse(), Mat4::zero());
}

TEST(Mat4, PointsAndDirections) {
    const Mat4 m = Mat4::trs({1, 2, 3}, Quat::identity(), {2, 2, 2});
    // Scale before translation: 1 * 2 + 1 = 3, 1 * 2 + 2 = 4, 1 * 2 + 3 = 5. The direction below
    // takes the scale but not the translation.
    expect_near(m.transform_point({1, 1, 1}), {3, 4, 5});
    expect_near(m.transform_direction({1, 1, 1}), {2, 2, 2});
}

struct DepthCase {
    const char* name;
    float view_z;  // distance in front of the camera is -view_z
    // Depth after projection: -1 on the near plane, 1 on the far plane.
    float clip_z;
};

class Perspective : public ::testing::TestWithParam<DepthCase> {};

TEST_P(Perspective, MapsNearToMinusOneAndFarToOne) {
    const Mat4 p = Mat4::perspective(60.0f, 2.0f, 0.5f, 100.0f);
    EXPECT_NEAR(p.project_point({0, 0, GetParam().view_z}).z, GetParam().clip_z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, Perspective,
                         ::testing::Values(DepthCase{"near_plane", -0.5f, -1.0f},
                                           DepthCase{"far_plane", -100.0f, 1.0f}),
                         test_support::CaseName{});

TEST(Perspective, TheFieldOfViewIsVerticalAndTheAspectWidensIt) {
    const Mat4 p = Mat4::perspective(90.0f, 2.0f, 1.0f, 10.0f);
    // At 45 degrees up the edge of the view; across, twice as far out.
    expect_near(p.project_point({0, 5, -5}), {0, 1, p.project_point({0, 0, -5}).z});
    // At 90 degrees the half height at distance 5 is 5 * tan(45) = 5, and the aspect of 2 makes
    // the half width 10, so x = 10 lands on the right edge. The expected z comes from the same
    // matrix, which leaves depth out of this test.
    expect_near(p.project_point({10, 0, -5}), {1, 0, p.project_point({0, 0, -5}).z});
}

TEST(Orthographic, MapsTheBoxToTheCube) {
    const Mat4 o = Mat4::orthographic(-4, 4, -2, 2, 1, 11);
    // The bounds are left, right, bottom, top, near, far, and the camera looks down -z. Near 1 is
    // therefore the point z = -1, and far 11 is z = -11.
    expect_near(o.project_point({4, 2, -1}), {1, 1, -1});
    expect_near(o.project_point({-4, -2, -11}), {-1, -1, 1});
}

}  // namespace
}  // namespace platform
