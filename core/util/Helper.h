#pragma once
// General helpers: a seeded xorshift generator, a facing rotation, a SHA-256 text digest, countdown text.
#include <cstdint>
#include <string>

#include "platform/Math.h"

class Helper {
 public:
  // The xorshift state; seeded from the engine's random source on the first draw.
  static int32_t Randx();
  static int32_t Randy();
  static int32_t Randz();
  static int32_t Randw();
  static void SetRandx(int32_t value);
  static void SetRandy(int32_t value);
  static void SetRandz(int32_t value);
  static void SetRandw(int32_t value);

  static int32_t GetARandomNumber();

  // The rotation about z that turns the up direction towards `start` - `end` in the x-y plane.
  static platform::Quaternion Rotate2D(const platform::Vector3& start, const platform::Vector3& end);
  // Its angle in degrees: atan2(d.y, d.x) * 57.29578 - 90.
  static float Rotate2DAngle(const platform::Vector3& start, const platform::Vector3& end);

  // Logs "Generating SHA256 hash"; 64 upper-case hex digits of the UTF-8 bytes' digest.
  static std::string GenerateSHA256(const std::string& name);

  // "1d 01:01:01" from one day up, "01:00:00" from an hour up, else "00:59".
  static std::string ToHourFormat(double seconds);
};
