#pragma once

// Small value types for positions, rotations and colours.
//
// Conventions: Y is up, +Z is forward, +X is right (a left-handed frame, as on screen: x to the
// right, y up, z into the screen). Angles in the public API are in degrees. Euler angles apply
// roll about Z first, then pitch about X, then yaw about Y.

#include <array>
#include <cmath>
#include <numbers>

namespace platform {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        const float len = length();
        return len > 1e-12f ? *this / len : zero();
    }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// A half-line: `direction` has length 1.
struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::forward();
    constexpr Vec3 point_at(float distance) const { return origin + direction * distance; }
};

// Unit quaternion. Identity by default.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    static Quat angle_axis(float degrees, Vec3 axis);
    // Roll about Z, then pitch about X, then yaw about Y; all in degrees.
    static Quat euler(Vec3 degrees);
    static Quat euler(float pitch, float yaw, float roll) { return euler({pitch, yaw, roll}); }
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    constexpr bool operator==(const Quat&) const = default;

    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vec3 euler_angles() const;
};

float angle_between(Quat a, Quat b);  // degrees, 0..180
Quat slerp(Quat a, Quat b, float t);

// Wraps an angle in degrees into [0, 360).
float wrap_degrees(float degrees);
// The signed difference target - current in degrees, in (-180, 180].
float delta_angle(float current, float target);

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4&) const = default;
    constexpr Vec3 xyz() const { return {x, y, z}; }
};

constexpr float dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A 4x4 matrix acting on column vectors: A * B applies B first. Element (row, column), both
// from 0. Stored column by column, the order the desktop renderer uploads. Identity by default.
struct Mat4 {
    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }
    static constexpr Mat4 zero() {
        Mat4 z;
        z.m.fill(0.0f);
        return z;
    }
    static Mat4 translation(Vec3 offset);
    static Mat4 scaling(Vec3 factors);
    static Mat4 rotation(Quat q);
    // Translation * rotation * scale.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    // View space looks down -Z and clip-space depth runs -1 (near) to 1 (far). Degrees.
    static Mat4 perspective(float field_of_view_y, float aspect, float near_clip, float far_clip);
    static Mat4 orthographic(float left, float right, float bottom, float top, float near_clip,
                             float far_clip);

    constexpr float& operator()(int row, int column) {
        return m[static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row)];
    }
    constexpr float operator()(int row, int column) const {
        return m[static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row)];
    }
    constexpr Vec4 row(int r) const {
        return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)};
    }
    constexpr void set_row(int r, Vec4 v) {
        (*this)(r, 0) = v.x;
        (*this)(r, 1) = v.y;
        (*this)(r, 2) = v.z;
        (*this)(r, 3) = v.w;
    }
    constexpr Vec4 column(int c) const {
        return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)};
    }

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    constexpr bool operator==(const Mat4&) const = default;

    // As a point (w = 1) through the top three rows: exact for affine matrices.
    Vec3 transform_point(Vec3 p) const;
    // As a point, divided by the resulting w: for projections.
    Vec3 project_point(Vec3 p) const;
    // As a direction (w = 0).
    Vec3 transform_direction(Vec3 d) const;

    Mat4 transposed() const;
    float determinant() const;
    // The zero matrix when this one is singular.
    Mat4 inverse() const;
};

}  // namespace platform
