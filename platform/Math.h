/*
 * Provides value types for positions, rotations and boxes, with most of the arithmetic usable at
 * compile time. Quaternion turns Euler angles into a rotation and applies it to a Vector3, and
 * Bounds builds its corners from Vector3 arithmetic. Comparisons are exact, component by
 * component, with no tolerance.
 */
#pragma once
// Small vector and rotation types of the engine.
#include <algorithm>
#include <cmath>

namespace platform {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can be passed where a Vector3 is expected, with z = 0. The way back is
  // explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr explicit operator Vector2() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 normalized() const {
    const float m = magnitude();
    // Lengths up to 0.00001 give the zero vector, which avoids dividing by zero; callers can't
    // rely on a result of length 1.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
};

struct Quaternion {
  // The default is the identity rotation, not all zeros.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {}; }

  // Z, then X, then Y, as the engine applies Euler angles (degrees).
  static Quaternion Euler(float ex, float ey, float ez) {
    constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
    // A quaternion holds the sine and cosine of half the angle, hence the 0.5.
    const float hx = ex * kDeg2Rad * 0.5f, hy = ey * kDeg2Rad * 0.5f, hz = ez * kDeg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts on a vector first, so the order of this product is the order of
    // the rotations.
    return qy * qx * qz;
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Vector3 operator*(const Vector3& v) const {
    // v' = q v q^-1, expanded.
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
  }
  // Flipping the vector part is the inverse only at unit length; nothing is normalised here.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  constexpr bool operator==(const Quaternion&) const = default;
  // Angle about z in degrees, for 2D rotations.
  float EulerZ() const {
    // The result lies between -180 and 180, so a rotation made with 270 degrees reads back as
    // about -90.
    return std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * 180.0f / 3.14159265358979f;
  }
};

// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 size;
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    // Corners (0, 0, 0) and (4, 2, 0) give center (2, 1, 0) and size (4, 2, 0). `lo` must not
    // exceed `hi` on an axis, or the size turns negative.
    center = (lo + hi) * 0.5f;
    size = hi - lo;
  }
  // A default box is a point at the origin, so growing one keeps the origin inside; start from the
  // first point to avoid that.
  void Encapsulate(Vector3 point) {
    const Vector3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
              {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
  }
  void Encapsulate(const Bounds& other) {
    // Two opposite corners are enough, because both boxes are aligned to the axes.
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace platform
