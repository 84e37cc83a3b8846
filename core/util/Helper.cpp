/*
 * Draws random integers from one process-wide xorshift state, computes a facing angle in the
 * plane, hashes text and formats durations. The generator's accessors and GetARandomNumber share
 * that state; the first draw fills it, replacing values written through the setters before then.
 * The remaining helpers keep no state.
 */
#include "core/util/Helper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

struct XorShift {
  int32_t x = 0, y = 0, z = 0, w = 0;
  bool hasSetRandSeed = false;
};

XorShift& State() {
  static XorShift state;
  return state;
}

std::string TwoDigits(int64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(v));
  return buffer;
}

}  // namespace

int32_t Helper::Randx() { return State().x; }
int32_t Helper::Randy() { return State().y; }
int32_t Helper::Randz() { return State().z; }
int32_t Helper::Randw() { return State().w; }
void Helper::SetRandx(int32_t value) { State().x = value; }
void Helper::SetRandy(int32_t value) { State().y = value; }
void Helper::SetRandz(int32_t value) { State().z = value; }
void Helper::SetRandw(int32_t value) { State().w = value; }

int32_t Helper::GetARandomNumber() {
  XorShift& s = State();
  if (!s.hasSetRandSeed) {
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    s.x = platform::Random::Range(kMin, 2147483647);
    s.y = platform::Random::Range(kMin, 213214454);
    s.z = platform::Random::Range(kMin, 131313212);
    s.w = platform::Random::Range(kMin, 65014874);
    s.hasSetRandSeed = true;
  }
  // The left shift wraps in 32 bits; the right shifts copy the sign bit.
  const int32_t t = s.x ^ static_cast<int32_t>(static_cast<uint32_t>(s.x) << 11);
  // The old w has to be saved before the values move down, since it becomes z and also feeds the
  // new w.
  const int32_t oldW = s.w;
  s.x = s.y;
  s.y = s.z;
  s.z = oldW;
  s.w = oldW ^ (oldW >> 19) ^ t ^ (t >> 8);
  return s.w;
}

float Helper::Rotate2DAngle(const platform::Vector3& start, const platform::Vector3& end) {
  // Dividing by the length leaves the angle unchanged. With `start` straight above `end`, d is (0,
  // 1) and 90 - 90 gives 0; straight to the right gives 0 - 90 = -90.
  const platform::Vector3 d = (start - end).normalized();
  return std::atan2(d.y, d.x) * 57.29578f - 90.0f;
}

platform::Quaternion Helper::Rotate2D(const platform::Vector3& start, const platform::Vector3& end) {
  return platform::Quaternion::Euler(0, 0, Rotate2DAngle(start, end));
}

std::string Helper::GenerateSHA256(const std::string& name) {
  platform::Log::Info("Generating SHA256 hash");
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size());
  const auto digest = platform::Crypto::Sha256(bytes);
  return platform::Crypto::ToHexUpper(digest);
}

std::string Helper::ToHourFormat(double seconds) {
  // NaN has to leave here: clamp passes it through unchanged, and llround has no defined result
  // for it.
  if (std::isnan(seconds)) {
    platform::Log::Error("Helper.ToHourFormat: the duration is not a number");
    return "00:00";
  }
  // Counted in whole milliseconds, rounded, like a time span made from seconds; a countdown past its end
  // shows zero.
  constexpr double kMaxSeconds = 9.0e15 / 1000.0;
  // The cap keeps the millisecond count at 9.0e15, below 2^53, so whole values stay exact in a
  // double; infinity ends at the cap too.
  const double clamped = std::clamp(seconds, 0.0, kMaxSeconds);
  // Rounding comes before the split into units: 59.9996 becomes 60000 ms and shows 01:00.
  const int64_t totalMs = static_cast<int64_t>(std::llround(clamped * 1000.0));
  const int64_t total = totalMs / 1000;
  const int64_t days = total / 86400;
  const int64_t hours = total / 3600 % 24;
  const int64_t minutes = total / 60 % 60;
  const int64_t secs = total % 60;
  if (days >= 1) return std::to_string(days) + "d " + TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
  if (total >= 3600) return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
  return TwoDigits(minutes) + ":" + TwoDigits(secs);
}
