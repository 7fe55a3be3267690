/*
 * Builds, combines and converts rotations, and builds, applies and inverts 4x4 matrices.
 * Quaternions made from an axis, Euler angles or a view direction can rotate vectors directly or
 * go through Mat4::rotation(), whose 3x3 block trs() then scales and offsets. The rotation
 * formulas expect unit quaternions and do not normalize their input. Degrees become radians just
 * before the trigonometric calls, and wrap_degrees() gives euler_angles() and delta_angle() a
 * common range to work from.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace platform {

// A quaternion holds half the turn: 90 degrees about Y gives a half of 45 degrees, so y and w are
// both about 0.707. The axis may have any non-zero length.
Quat Quat::angle_axis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 degrees) {
    const Quat yaw = angle_axis(degrees.y, Vec3::up());
    const Quat pitch = angle_axis(degrees.x, Vec3::right());
    const Quat roll = angle_axis(degrees.z, Vec3::forward());
    // The rightmost factor acts on a vector first. euler_angles() undoes exactly this order, so
    // the two must change together.
    return yaw * pitch * roll;
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    // normalized() returns a vector of length 1 or 0, so 0.5 separates the two whatever the
    // rounding.
    if (f.length() < 0.5f) {
        return identity();
    }
    Vec3 r = cross(up, f);
    if (r.length() < 1e-6f) {
        // Looking straight up with the default up gives r = (-1, 0, 0) and then u = (0, 0, 1).
        r = cross(Vec3::forward(), f);  // forward parallel to up: any right will do
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u already has length 1.
    const Vec3 u = cross(f, r);
    // Rotation matrix columns are r, u, f; convert to a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch first solves for a component known to be large, so that the divisor s, four
    // times its size, stays well away from zero. The trace equals 4w² - 1, so a positive one means
    // |w| is above 0.5; otherwise the largest diagonal entry points to the largest of x, y and z.
    // For the identity the trace is 3, s is 4 and w comes out as 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Expands q * v * inverse(q) into two cross products, which holds for unit quaternions only. A
// 90-degree yaw takes (0, 0, 1) to (1, 0, 0): v plus t * w = (1, 0, 0) plus cross(u, t) = (0, 0,
// -1).
Vec3 Quat::operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) {
        return identity();
    }
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::euler_angles() const {
    // Inverse of yaw(Y) * pitch(X) * roll(Z), from the rotation matrix in double precision.
    // Yaw and roll come from atan2 of their own terms, which stay accurate until the pitch's
    // cosine is lost in the noise of a single-precision quaternion. A pitch whose sine rounds
    // to exactly 1 in single precision (within about 0.014 degrees of a quarter turn) reads as
    // exactly 90 (or 270): a turn stepped up to the vertical can then be seen to arrive there.
    const double qx = x, qy = y, qz = z, qw = w;
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double sin_pitch = std::clamp(2.0 * (qw * qx - qy * qz), -1.0, 1.0);
    // m02 and m22 are the pitch's cosine times the sine and cosine of the yaw, so their hypotenuse
    // is that cosine. It is never negative, which keeps the pitch within a quarter turn either
    // way.
    const double cos_pitch = std::hypot(m02, m22);
    constexpr double kLockedCosine = 1e-6;
    constexpr double kToDegrees = 180.0 / std::numbers::pi;
    // This must stay in float, because the test below relies on the sine rounding to exactly 1.
    const float single_sine = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    double pitch = std::atan2(sin_pitch, cos_pitch) * kToDegrees;
    if (std::abs(single_sine) == 1.0f || cos_pitch <= kLockedCosine) {
        pitch = single_sine > 0.0f ? 90.0 : -90.0;
    }
    double yaw = 0.0;
    double roll = 0.0;
    // A pitch snapped to the vertical still gets its own yaw and roll as long as the cosine is
    // above the limit.
    if (cos_pitch > kLockedCosine) {
        yaw = std::atan2(m02, m22) * kToDegrees;
        roll = std::atan2(m10, m11) * kToDegrees;
    } else {
        // Gimbal lock: the pitch is a quarter turn and the whole turn goes into yaw.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        // With roll taken as 0, m00 is the yaw's cosine and m20 is minus its sine. At pitch 90, a
        // yaw of 30 with a roll of 10 comes back as yaw 20, roll 0.
        yaw = std::atan2(-m20, m00) * kToDegrees;
    }
    return {wrap_degrees(static_cast<float>(pitch)), wrap_degrees(static_cast<float>(yaw)),
            wrap_degrees(static_cast<float>(roll))};
}

float angle_between(Quat a, Quat b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos does not.
    const Quat r = a.inverse() * b;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation, so the absolute value picks the shorter turn: a relative
    // turn of 270 degrees reads as 90.
    return 2.0f * std::atan2(s, std::abs(r.w)) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but makes the blend follow the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here theta is below about 1.8 degrees and dividing by its sine would lose precision, so a
    // normalized straight blend stands in. This also keeps a dot product rounded above 1 away from
    // acos.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    // The weights run from (1, 0) at t = 0 to (0, 1) at t = 1. t is not clamped.
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float wrap_degrees(float degrees) {
    // fmod keeps the sign of its argument: -390 leaves -30, which then becomes 330.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360, which lies
    // outside the range.
    return r >= 360.0f ? 0.0f : r;
}

float delta_angle(float current, float target) {
    // From 350 to 10, the raw -340 wraps to 20. From 10 to 350, 340 becomes -20. Exactly 180 stays
    // positive.
    float d = wrap_degrees(target - current);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

Mat4 Mat4::translation(Vec3 offset) {
    Mat4 r;
    r(0, 3) = offset.x;
    r(1, 3) = offset.y;
    r(2, 3) = offset.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 factors) {
    Mat4 r;
    r(0, 0) = factors.x;
    r(1, 1) = factors.y;
    r(2, 2) = factors.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Mat4 Mat4::trs(Vec3 position, Quat rotation_, Vec3 scale_) {
    Mat4 r = rotation(rotation_);
    // Scaling the columns equals multiplying by scaling(scale_) on the right, so points are scaled
    // along their own axes before they turn.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale_.x;
        r(row, 1) *= scale_.y;
        r(row, 2) *= scale_.z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

Mat4 Mat4::perspective(float field_of_view_y, float aspect, float near_clip, float far_clip) {
    // f is the cotangent of half the vertical angle, so 90 degrees gives 1. Row 3 puts -z into w,
    // the value project_point() divides by. With near 1 and far 3 the depth terms are -2 and -3,
    // so z = -1 maps to -1 and z = -3 to 1.
    const float f = 1.0f / std::tan(field_of_view_y * kDegToRad * 0.5f);
    Mat4 r = zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (far_clip + near_clip) / (near_clip - far_clip);
    r(2, 3) = 2.0f * far_clip * near_clip / (near_clip - far_clip);
    r(3, 2) = -1.0f;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float near_clip,
                        float far_clip) {
    // Starting from the identity keeps w at 1. Each axis is scaled and then shifted: left 0 and
    // right 800 give 1/400 and -1, so x = 800 lands on 1. Opposite bounds must differ.
    Mat4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (far_clip - near_clip);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(far_clip + near_clip) / (far_clip - near_clip);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r = zero();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += (*this)(row, k) * o(k, col);
            }
            r(row, col) = sum;
        }
    }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {dot(row(0), v), dot(row(1), v), dot(row(2), v), dot(row(3), v)};
}

Vec3 Mat4::transform_point(Vec3 p) const {
    const Vec4 v{p, 1.0f};
    return {dot(row(0), v), dot(row(1), v), dot(row(2), v)};
}

Vec3 Mat4::project_point(Vec3 p) const {
    const Vec4 v = *this * Vec4{p, 1.0f};
    // A w of 0 yields the zero vector rather than infinities. A negative w is still divided by, so
    // callers must reject points behind the viewer themselves.
    const float inv = v.w != 0.0f ? 1.0f / v.w : 0.0f;
    return {v.x * inv, v.y * inv, v.z * inv};
}

Vec3 Mat4::transform_direction(Vec3 d) const {
    // A w of 0 cancels the translation column, while any scale still changes the length.
    const Vec4 v{d, 0.0f};
    return {dot(row(0), v), dot(row(1), v), dot(row(2), v)};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    return r;
}

float Mat4::determinant() const {
    // Laplace expansion along the first row, in double to keep the cancellations exact enough.
    const auto at = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
    // Determinant of rows 1 to 3 without column skip; cols collects the three columns that remain,
    // in order.
    const auto minor3 = [&](int skip) {
        int cols[3];
        for (int c = 0, k = 0; c < 4; ++c) {
            if (c != skip) {
                cols[k++] = c;
            }
        }
        return at(1, cols[0]) *
                   (at(2, cols[1]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[1])) -
               at(1, cols[1]) *
                   (at(2, cols[0]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[0])) +
               at(1, cols[2]) * (at(2, cols[0]) * at(3, cols[1]) - at(2, cols[1]) * at(3, cols[0]));
    };
    double det = 0.0;
    for (int c = 0; c < 4; ++c) {
        det += (c % 2 == 0 ? 1.0 : -1.0) * at(0, c) * minor3(c);
    }
    return static_cast<float>(det);
}

Mat4 Mat4::inverse() const {
    // Cofactors of the column-major array, then the adjugate divided by the determinant.
    const std::array<float, 16>& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv already holds the cofactors in transposed position, so entries 0, 4, 8 and 12 pair with
    // the first stored column to give the determinant without further products.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite value counts as singular. A uniform scale of 0.01 has a
    // determinant of just 1e-6 yet inverts well, so a coarse threshold would reject usable
    // matrices.
    if (det == 0.0f || !std::isfinite(det)) {
        return zero();
    }
    const float inv_det = 1.0f / det;
    Mat4 r;
    for (std::size_t i = 0; i < 16; ++i) {
        r.m[i] = inv[i] * inv_det;
    }
    return r;
}

}  // namespace platform
