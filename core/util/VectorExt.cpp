/*
 * Distances, headings, conversions and clamping without any shared state. Each Distance is the
 * root of its SqrDistance, and the 2D heading goes through the 3D one with z set to 0.
 */
#include "core/util/VectorExt.h"

#include <algorithm>
#include <cmath>

using platform::Vector2;
using platform::Vector3;

float Vector2Ext::SqrDistance(Vector2 from, Vector2 to) {
  const float dx = from.x - to.x, dy = from.y - to.y;
  return dx * dx + dy * dy;
}

float Vector2Ext::Distance(Vector2 from, Vector2 to) { return std::sqrt(SqrDistance(from, to)); }

float Vector2Ext::AngleY(Vector2 from, Vector2 to) {
  return Vector3Ext::AngleY(Vector3(from.x, from.y, 0), Vector3(to.x, to.y, 0));
}

Vector3 Vector2Ext::ToVector3(Vector2 from, float z) { return {from.x, from.y, z}; }

float Vector3Ext::SqrDistance(const Vector3& from, const Vector3& to) {
  const float dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
  return dx * dx + dy * dy + dz * dz;
}

float Vector3Ext::Distance(const Vector3& from, const Vector3& to) { return std::sqrt(SqrDistance(from, to)); }

float Vector3Ext::AngleY(const Vector3& from, const Vector3& to) {
  const Vector3 d = to - from;
  // The length includes height, unlike the angle. The negated test also returns 0 for NaN.
  if (!(d.magnitude() > 0.00001f)) return 0;
  // x comes first so that the angle is measured from +z: a direction of (1, 0, 1) gives 45. The
  // factor turns radians into degrees.
  return std::atan2(d.x, d.z) * 57.29578f;
}

Vector3 Vector4Ext::ToXYZ(const platform::Vector4& v) { return {v.x, v.y, v.z}; }

platform::Color ColorExt::Parse(const std::string& htmlColor) {
  platform::Color color(0, 0, 0, 0);
  platform::ColorUtility::TryParseHtmlString(htmlColor, color);
  return color;
}

// Defined for crossed limits too, where std::clamp is not: Clamp(5, 10, 3) goes to 10, then to 3.
int64_t MathExt::Clamp(int64_t value, int64_t min, int64_t max) { return std::min(std::max(min, value), max); }
