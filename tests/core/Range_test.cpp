/*
 * Checks the Range value type: random draws, rounding to integers, overlap, interpolation and the
 * JSON forms of Range and Size. The draw tests seed platform::Random first, so they see the same
 * sequence on each run.
 */
#include "core/util/Range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/util/Size.h"
#include "platform/Random.h"

namespace {

TEST(RangeRandomInt, EqualBoundsDoNotDraw) {
  platform::Random::InitState(8);
  const int expected = platform::Random::Range(0, 1000000);
  platform::Random::InitState(8);
  EXPECT_EQ(Range(1, 1).RandomInt(), 1);
  // After the same seed, the first draw must still be the first one of the sequence. Had RandomInt
  // drawn a number, this value would have shifted.
  EXPECT_EQ(platform::Random::Range(0, 1000000), expected);
}

TEST(RangeRandomInt, DrawsWithinBounds) {
  platform::Random::InitState(8);
  bool saw2 = false, saw3 = false;
  for (int i = 0; i < 500; ++i) {
    const int v = Range(2, 3).RandomInt();
    ASSERT_TRUE(v == 2 || v == 3) << v;
    saw2 = saw2 || v == 2;
    saw3 = saw3 || v == 3;
    const float f = Range(-1.5f, 4).Random();
    ASSERT_TRUE(f >= -1.5f && f <= 4) << f;
  }
  EXPECT_TRUE(saw2 && saw3);
}

TEST(RangeRandomInt, HalvesGoToEvenAndLimitsSaturate) {
  struct Case {
    float value;
    int32_t rounded;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 1e10 does not fit in 32 bits
  // and stops at the limit.
  for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{2.4f, 2}, Case{2.6f, 3},
                        Case{1e10f, std::numeric_limits<int32_t>::max()},
                        Case{-1e10f, std::numeric_limits<int32_t>::min()}}) {
    EXPECT_EQ(Range::RoundToInt32(c.value), c.rounded) << c.value;
    EXPECT_EQ(Range(c.value, c.value).RandomInt(), c.rounded) << c.value;
  }
  EXPECT_EQ(Range::RoundToInt32(std::nanf("")), 0);
}

TEST(Range, Geometry) {
  // The result is the length of the overlap: 5 to 10 gives 5, and ranges that do not touch give 0,
  // not a negative length.
  EXPECT_EQ(Range(0, 10).IntersectValue(Range(5, 20)), 5);
  EXPECT_EQ(Range(0, 10).IntersectValue(Range(11, 20)), 0);
  EXPECT_EQ(Range(0, 10).IntersectValue(Range(2, 3)), 1);
  EXPECT_EQ(Range::By(2, 6).Length(), 4);
  EXPECT_TRUE(Range(1, 2).InRange(1));
  EXPECT_TRUE(Range(1, 2).InRange(2));
  EXPECT_FALSE(Range(1, 2).InRange(2.01f));
  EXPECT_EQ(Range(2, 6).Lerp(0.5f), 4);
  EXPECT_EQ(Range(2, 6).Lerp(-1), 2);
  EXPECT_EQ(Range(2, 6).Lerp(3), 6);
  // (3 - 2) / (6 - 2) = 0.25. Results are clamped to 1 at the top, and a range of no length
  // answers 0 instead of dividing by zero.
  EXPECT_EQ(Range(2, 6).InverLerp(3), 0.25f);
  EXPECT_EQ(Range(2, 6).InverLerp(10), 1);
  EXPECT_EQ(Range(2, 2).InverLerp(2), 0);

  Range r(5, 1);
  r.Validate();
  EXPECT_EQ(r, Range(1, 5));
  r.Validate();
  EXPECT_EQ(r, Range(1, 5));
  EXPECT_EQ(Range(1.5f, 2).ToString(), "(1.5, 2)");
}

TEST(Range, JsonAndSize) {
  const nlohmann::json j = Range(1, 2.5f);
  EXPECT_EQ(j, (nlohmann::json{{"min", 1.0}, {"max", 2.5}}));
  EXPECT_EQ(j.get<Range>(), Range(1, 2.5f));

  const Size s = Size(4, 3) * 0.5f;
  EXPECT_EQ(s, Size(2, 1.5f));
  EXPECT_EQ(2.0f * Size(1, 2), Size(2, 4));
  const nlohmann::json sj = s;
  EXPECT_EQ(sj.get<Size>(), s);
}

}  // namespace
