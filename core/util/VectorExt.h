#pragma once
// Small helpers over vectors, colours and 64-bit numbers.
#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/Vector4.h"

class Vector2Ext {
 public:
  static float SqrDistance(platform::Vector2 from, platform::Vector2 to);
  static float Distance(platform::Vector2 from, platform::Vector2 to);
  // The horizontal heading of Vector3Ext.AngleY over (x, y, 0): only 90, -90 or 0 come out.
  static float AngleY(platform::Vector2 from, platform::Vector2 to);
  static platform::Vector3 ToVector3(platform::Vector2 from, float z);
};

class Vector3Ext {
 public:
  static float SqrDistance(const platform::Vector3& from, const platform::Vector3& to);
  static float Distance(const platform::Vector3& from, const platform::Vector3& to);
  // Heading of to - from in the x-z plane in degrees: 0 along +z, 90 along +x, in [-180, 180]; 0 for a
  // direction not longer than 0.00001.
  static float AngleY(const platform::Vector3& from, const platform::Vector3& to);
};

class Vector4Ext {
 public:
  static platform::Vector3 ToXYZ(const platform::Vector4& v);
};

class ColorExt {
 public:
  // An HTML-style colour text ("#RRGGBB", "#RGBA", "red" ...); (0, 0, 0, 0) when it does not parse.
  static platform::Color Parse(const std::string& htmlColor);
};

class MathExt {
 public:
  // min(max(min, value), max): `max` wins when min > max.
  static int64_t Clamp(int64_t value, int64_t min, int64_t max);
};
