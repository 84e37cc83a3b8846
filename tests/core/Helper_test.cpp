/*
 * Pins exact results of the Helper functions: the random step, the 2D angle, the hash and the
 * countdown text. The random state is static, so SetState puts known values in before a step is
 * checked. LogLines collects log output while it is in scope.
 */
#include "core/util/Helper.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

// The sink holds a pointer to this object, so it must stay in place while installed; the
// destructor removes the sink before the lines go away.
struct LogLines {
  std::vector<std::pair<platform::LogLevel, std::string>> lines;
  LogLines() {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) { lines.push_back({level, line}); });
  }
  ~LogLines() { platform::Log::SetSink(nullptr); }
};

void SetState(int32_t x, int32_t y, int32_t z, int32_t w) {
  Helper::GetARandomNumber();  // seeds on first use, so the state set next is the one used
  Helper::SetRandx(x);
  Helper::SetRandy(y);
  Helper::SetRandz(z);
  Helper::SetRandw(w);
}

TEST(HelperXorShift, StepsTheState) {
  SetState(1, 2, 3, 4);
  // t = 1 ^ (1 << 11) = 2049; w = 4 ^ (4 >> 19) ^ 2049 ^ (2049 >> 8) = 2061.
  EXPECT_EQ(Helper::GetARandomNumber(), 2061);
  // The old y, z and w each move down one place, the old x drops out, and the result becomes the
  // new w.
  EXPECT_EQ(Helper::Randx(), 2);
  EXPECT_EQ(Helper::Randy(), 3);
  EXPECT_EQ(Helper::Randz(), 4);
  EXPECT_EQ(Helper::Randw(), 2061);
}

TEST(HelperXorShift, WrapsLeftAndCopiesTheSignRight) {
  // INT_MIN is 0x80000000 and, with the sign copied, INT_MIN >> 8 is 0xFF800000; their XOR is
  // 0x7F800000, which is 2139095040.
  SetState(INT32_MIN, 0, 0, -1);
  // t = INT_MIN (the left shift drops the bit); w = -1 ^ -1 ^ INT_MIN ^ (INT_MIN >> 8).
  EXPECT_EQ(Helper::GetARandomNumber(), 2139095040);
}

TEST(HelperRotate2D, FacesFromEndToStart) {
  struct Case {
    platform::Vector3 start, end;
    float angle;
  };
  // The angle is that of start minus end, less 90 degrees: (3,3) to (2,2) gives 45 - 90 = -45.
  // Equal points give 0 - 90 = -90.
  for (const Case& c : {Case{{0, 5, 0}, {0, 0, 0}, 0.0f}, Case{{1, 0, 0}, {0, 0, 0}, -90.0f},
                        Case{{-1, 0, 0}, {0, 0, 0}, 90.0f}, Case{{2, 2, 7}, {2, 2, 7}, -90.0f},
                        Case{{3, 3, 0}, {2, 2, 0}, -45.0f}}) {
    EXPECT_NEAR(Helper::Rotate2DAngle(c.start, c.end), c.angle, 1e-4f);
    const platform::Quaternion q = Helper::Rotate2D(c.start, c.end);
    EXPECT_NEAR(q.EulerZ(), c.angle, 1e-3f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
  }
}

TEST(HelperSha256, UpperHexDigestAndLogLine) {
  LogLines log;
  EXPECT_EQ(Helper::GenerateSHA256("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(Helper::GenerateSHA256(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].first, platform::LogLevel::Info);
  EXPECT_EQ(log.lines[0].second, "Generating SHA256 hash");
}

TEST(HelperHourFormat, Countdowns) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Hours appear from 3600 s and days from 86400 s; 90061 is 86400 + 3600 + 60 + 1. Fractions are
  // cut, so 59.4 stays 59, but 59.9996 is close enough to 60 to become 01:00. Negative input reads
  // as zero.
  for (const Case& c : {Case{59, "00:59"}, Case{3600, "01:00:00"}, Case{90061, "1d 01:01:01"}, Case{0, "00:00"},
                        Case{3599, "59:59"}, Case{86400, "1d 00:00:00"}, Case{59.4, "00:59"},
                        Case{59.9996, "01:00"}, Case{12 * 86400 + 5, "12d 00:00:05"}, Case{-5, "00:00"}}) {
    EXPECT_EQ(Helper::ToHourFormat(c.seconds), c.text) << c.seconds;
  }
  // Capturing starts after the loop, so the single line comes from the NaN call.
  LogLines log;
  EXPECT_EQ(Helper::ToHourFormat(std::nan("")), "00:00");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, platform::LogLevel::Error);
}

}  // namespace
