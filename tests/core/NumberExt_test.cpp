/*
 * Checks how NumberExt shortens numbers to a few digits with a suffix, and how it builds a large
 * random value. Integers, floating values and text each have their own tests, because they differ
 * in rounding, precision and the meaning of an exponent. The suffix table is shared and grows on
 * demand, and the random test replays draws of the global engine from a fixed seed.
 */
#include "core/util/NumberExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/EngineFixture.h"
#include "platform/Random.h"

namespace {

TEST(NumberExtShort, IntegerForm) {
  struct Case {
    int32_t value;
    int digit;
    const char* expected;
  };
  // Three digits at a time are dropped, one suffix per step, until at most the given number of
  // digits is left: 1234567 with 4 becomes 1,234K after one step, and with 3 becomes 1M after two.
  // The sign isn't counted. A limit of 2 leaves the number whole and without separators.
  for (const Case& c : {Case{999, 3, "999"}, Case{1000, 3, "1K"}, Case{1234567, 3, "1M"}, Case{12345, 6, "12,345"},
                        Case{1234567, 6, "1,234K"}, Case{1234567, 4, "1,234K"}, Case{123456, 6, "123,456"},
                        Case{123456789, 9, "123,456,789"}, Case{2147483647, 3, "2B"}, Case{0, 3, "0"},
                        Case{1234567, 2, "1234567"}, Case{-1234567, 3, "-1M"}}) {
    EXPECT_EQ(NumberExt::ToShortString(c.value, c.digit), c.expected) << c.value << " digit " << c.digit;
  }
}

TEST(NumberExtShort, WideAndFloatingForms) {
  EXPECT_EQ(NumberExt::ToShortString(1234567.0, 3, 2), "1.23M");
  EXPECT_EQ(NumberExt::ToShortString(999.0, 3, 2), "999");  // precision dropped below 1000
  EXPECT_EQ(NumberExt::ToShortString(1234.0, 3, 2), "1.23K");
  EXPECT_EQ(NumberExt::ToShortString(1999.0, 3, 2), "1.99K");  // the fraction is cut, not rounded
  EXPECT_EQ(NumberExt::ToShortString(1234.0f, 3, 2), "1.23K");
  EXPECT_EQ(NumberExt::ToShortString(int64_t{1000000000000000}, 3, 0), "1aa");
  EXPECT_EQ(NumberExt::ToShortString(1e15, 3, 0), "1aa");
  EXPECT_EQ(NumberExt::ToShortString(1e16, 3, 2), "10.00aa");
  EXPECT_EQ(NumberExt::ToShortString(1e16f, 3, 0), "10aa");
  EXPECT_EQ(NumberExt::ToShortString(int64_t{1234567}, 3, 2), "1.23M");
  EXPECT_EQ(NumberExt::ToShortString(1234567, 3, 2), "1.23M");  // a plain int with a precision: 64-bit form
  EXPECT_EQ(NumberExt::ToShortString(int64_t{-1234567}, 3, 2), "-1.23M");
  EXPECT_EQ(NumberExt::ToShortString(-1234.0, 3, 2), "-1.23K");
  EXPECT_EQ(NumberExt::ToShortString(-2.5, 3, 2), "-3");
  // The 20 digits need six steps, leaving 18 and suffix index 6, "ab".
  EXPECT_EQ(NumberExt::ToShortString(std::numeric_limits<uint64_t>::max(), 3, 1), "18.4ab");
  // The magnitude of this value doesn't fit an int64_t, so it can't simply be negated in that
  // type.
  EXPECT_EQ(NumberExt::ToShortString(std::numeric_limits<int64_t>::min(), 3, 0), "-9ab");
  EXPECT_EQ(NumberExt::ToShortString(size_t{5000}, 3, 1), "5.0K");
  const std::string huge = NumberExt::ToShortString(1e300, 3, 0);  // 301 digits: index 100
  EXPECT_EQ(huge, "1" + NumberExt::ExponentCodes()[100]);
}

TEST(NumberExtShort, FloatingValuesRoundHalfAwayFromZero) {
  EXPECT_EQ(NumberExt::ToShortString(2.5, 3, 2), "3");
  EXPECT_EQ(NumberExt::ToShortString(0.4, 3, 2), "0");
  EXPECT_EQ(NumberExt::ToShortString(-0.4, 3, 2), "0");
  // Rounding comes before shortening, so 999.5 becomes 1000 and gains a suffix. No decimals
  // appear, since 999.5 itself is below 1000.
  EXPECT_EQ(NumberExt::ToShortString(999.5, 3, 2), "1K");
  EXPECT_EQ(NumberExt::ToShortString(1500.5, 6, 1), "1,501.0");
}

TEST(NumberExtShort, TextForm) {
  struct Case {
    const char* text;
    int digit, precision;
    const char* expected;
  };
  // In text the number after E is a suffix index, not a power of ten: "1.5E+3" is 1.5 with the
  // third suffix, B. Indexes above 680 stay at "zz". A digit limit below 3 returns the text as it
  // is.
  for (const Case& c : {Case{"12.345", 3, 2, "12.34"}, Case{"12.3", 3, 3, "12.300"}, Case{"1234", 6, 2, "1,234.00"},
                        Case{"1E+5", 3, 0, "1aa"}, Case{"1E+6", 3, 0, "1ab"}, Case{"1.5E+3", 3, 2, "1.50B"},
                        Case{"1E+679", 3, 0, "1zy"}, Case{"1E+680", 3, 0, "1zz"}, Case{"1E+700", 3, 0, "1zz"},
                        Case{"250E+1", 3, 0, "250K"}, Case{"12345", 1, 0, "12345"}, Case{"1e5", 2, 0, "1e5"}}) {
    EXPECT_EQ(NumberExt::ToShortString(std::string(c.text), c.digit, c.precision), c.expected) << c.text;
  }
}

TEST(NumberExtShort, CodesGrowOnceToEveryTwoLetterText) {
  NumberExt::ToShortString(std::string("1E+900"), 3, 0);
  const auto& codes = NumberExt::ExponentCodes();
  // Five entries up to "T" and 26 * 26 two-letter codes make 681.
  ASSERT_EQ(codes.size(), 681u);
  EXPECT_EQ(codes[4], "T");
  EXPECT_EQ(codes[5], "aa");
  EXPECT_EQ(codes[30], "az");
  EXPECT_EQ(codes[31], "ba");
  EXPECT_EQ(codes[680], "zz");
  NumberExt::ToShortString(std::string("1E+2000"), 3, 0);
  EXPECT_EQ(codes.size(), 681u);
}

TEST(NumberExtShort, BadInputIsLoggedAndNeutral) {
  test_support::LogCapture log;
  EXPECT_EQ(NumberExt::ToShortString(std::nan(""), 3, 2), "0");
  EXPECT_EQ(NumberExt::ToShortString(std::numeric_limits<double>::infinity(), 3, 2), "0");
  EXPECT_EQ(NumberExt::ToShortString(std::string("1E+x"), 3, 0), "1");
  // A negative exponent is reported and the number is kept without a suffix.
  EXPECT_EQ(NumberExt::ToShortString(std::string("1.5E-05"), 3, 1), "1.5");
  EXPECT_EQ(log.errors().size(), 4u);
}

TEST(NumberExt, RandomValueCombinesTwoDraws) {
  platform::Random::InitState(77);
  // Two statements fix the order, high part first. The low draw supplies the last eight digits: 12
  // and 345678901 give 1245678901.
  const int high = platform::Random::Range(0, 2147483647);
  const int low = platform::Random::Range(0, 2147483647);
  platform::Random::InitState(77);
  EXPECT_EQ(NumberExt::RandomValue(), static_cast<double>(high) * 100000000.0 + low % 100000000);
}

}  // namespace
