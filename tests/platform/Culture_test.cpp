/*
 * Pins the number text that Culture writes and accepts: shortest text that parses back to the same
 * value, fixed and grouped decimals, strict parsing, and independence from the process locale. The
 * tests are mostly tables whose rows are run through the static Culture functions and compared
 * exactly. Formatting and parsing are tied together by feeding ToString output back into TryParse.
 * The locale and culture name tests change process-wide state, so they put a known value back
 * before they end.
 */
#include "platform/Culture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "support/EngineFixture.h"

using platform::Culture;

TEST(CultureToString, DoubleShortestRoundTrip) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double v; const char* text; };
  // The rows sit on both sides of the switch to exponent form: 1e14 is written out while 1e15
  // becomes 1E+15, and 0.0001 stays plain while 0.00001 becomes 1E-05. Exponents have at least two
  // digits, and negative zero keeps its sign.
  const Case cases[] = {
      {1.5, "1.5"}, {0.1, "0.1"}, {100, "100"}, {-0.5, "-0.5"}, {0, "0"}, {-0.0, "-0"},
      {0.30000000000000004, "0.30000000000000004"}, {1.0 / 3, "0.3333333333333333"},
      {1e14, "100000000000000"}, {123456789012345.6, "123456789012345.6"},
      {1e15, "1E+15"}, {1e16, "1E+16"}, {-2.5e20, "-2.5E+20"},
      {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1.5e-7, "1.5E-07"},
      {1.7976931348623157e308, "1.7976931348623157E+308"}, {5e-324, "5E-324"},
      {std::nan(""), "NaN"}, {inf, "Infinity"}, {-inf, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::ToString(c.v), c.text);
    double back = 0;
    // NaN never equals itself, so non-finite rows check the text and skip the trip back.
    if (std::isfinite(c.v)) {
      ASSERT_TRUE(Culture::TryParseDouble(Culture::ToString(c.v), back)) << c.text;
      EXPECT_EQ(back, c.v) << c.text;
    }
  }
}

TEST(CultureToString, FloatShortestRoundTrip) {
  struct Case { float v; const char* text; };
  // Size alone does not choose the notation here: 1e7 gives 1E+07, yet the larger 16777216 is
  // written out, because all eight of its digits are significant.
  const Case cases[] = {
      {1.5f, "1.5"}, {0.1f, "0.1"}, {0.3f, "0.3"}, {-7.25f, "-7.25"}, {1234567.0f, "1234567"},
      {1e7f, "1E+07"}, {16777216.0f, "16777216"}, {3.4028235e38f, "3.4028235E+38"}, {1e-5f, "1E-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::ToString(c.v), c.text);
    float back = 0;
    ASSERT_TRUE(Culture::TryParseFloat(Culture::ToString(c.v), back)) << c.text;
    EXPECT_EQ(back, c.v) << c.text;
  }
}

TEST(CultureFixed, RoundsHalfAwayFromZeroOnExactValue) {
  struct Case { double v; int decimals; const char* fixed; const char* grouped; };
  // Rounding works on the exact binary value. 0.125 is stored exactly, so it is a true tie and
  // goes to 0.13. A result that rounds to zero drops its minus sign (-0.001 gives 0.00), and a
  // carry can add a group, as when 999.9999 becomes 1,000.00.
  const Case cases[] = {
      {2.5, 0, "3", "3"}, {-2.5, 0, "-3", "-3"}, {0.5, 0, "1", "1"},
      {0.125, 2, "0.13", "0.13"}, {-0.125, 2, "-0.13", "-0.13"},
      {1.005, 2, "1.00", "1.00"},  // exact value is just below 1.005
      {1234.5678, 2, "1234.57", "1,234.57"}, {1234567.891, 2, "1234567.89", "1,234,567.89"},
      {999.9999, 2, "1000.00", "1,000.00"}, {99.5, 0, "100", "100"}, {100, 0, "100", "100"},
      {123456, 0, "123456", "123,456"}, {-1234.5, 1, "-1234.5", "-1,234.5"},
      {0, 3, "0.000", "0.000"}, {-0.001, 2, "0.00", "0.00"}, {1.5, 4, "1.5000", "1.5000"},
      {1e20, 1, "100000000000000000000.0", "100,000,000,000,000,000,000.0"},
      {std::nan(""), 2, "NaN", "NaN"},
      {std::numeric_limits<double>::infinity(), 2, "Infinity", "Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::ToFixed(c.v, c.decimals), c.fixed) << c.v << " F" << c.decimals;
    EXPECT_EQ(Culture::ToGrouped(c.v, c.decimals), c.grouped) << c.v << " N" << c.decimals;
  }
}

TEST(CultureFixed, NegativeDecimalsLoggedAndTreatedAsZero) {
  test_support::LogCapture log;
  EXPECT_EQ(Culture::ToFixed(2.5, -1), "3");
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST(CultureParse, Doubles) {
  struct Case { const char* text; bool ok; double value; };
  // Outer whitespace and a single sign are accepted, but group or decimal commas, hex, inner
  // spaces and a half-written exponent are not. Overflow such as 1e400 is a failure, not infinity.
  const Case cases[] = {
      {"1.5", true, 1.5}, {"  1.5\t", true, 1.5}, {"+2", true, 2}, {"-0.25", true, -0.25},
      {"1e3", true, 1000}, {"1E+15", true, 1e15}, {"2.5E-07", true, 2.5e-7}, {".5", true, 0.5},
      {"-.5", true, -0.5}, {"5.", true, 5},
      {"", false, 0}, {"   ", false, 0}, {"1,5", false, 0}, {"1.5x", false, 0}, {"+-1", false, 0},
      {"--1", false, 0}, {"+", false, 0}, {"-", false, 0}, {"inf", false, 0}, {"nanx", false, 0}, {"-NaN", false, 0},
      {"0x10", false, 0}, {"1 2", false, 0}, {"- 1", false, 0}, {"1e400", false, 0}, {"1e", false, 0},
  };
  for (const auto& c : cases) {
    // Starting from 99 proves that a failed parse writes 0 to the output and does not leave the
    // caller's old value.
    double out = 99;
    EXPECT_EQ(Culture::TryParseDouble(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
  double out = 0;
  // NaN is matched without regard to case and needs isnan, since an equality check would fail.
  for (const char* nan_text : {"NaN", "nan", " NAN "}) {
    ASSERT_TRUE(Culture::TryParseDouble(nan_text, out)) << nan_text;
    EXPECT_TRUE(std::isnan(out));
  }
  ASSERT_TRUE(Culture::TryParseDouble(" -Infinity ", out));
  EXPECT_EQ(out, -std::numeric_limits<double>::infinity());
  float f = 0;
  ASSERT_TRUE(Culture::TryParseFloat("Infinity", f));
  EXPECT_EQ(f, std::numeric_limits<float>::infinity());
  ASSERT_TRUE(Culture::TryParseFloat("0.1", f));
  EXPECT_EQ(f, 0.1f);
  // 1e39 fits a double but exceeds the float maximum of about 3.4e38, so the float parser has to
  // apply its own range.
  EXPECT_FALSE(Culture::TryParseFloat("1e39", f));
}

TEST(CultureParse, Integers) {
  struct Case { const char* text; bool ok; int64_t value; };
  // The expected value is 64 bits wide so that both integer parsers can share the row type.
  // 2147483648 is one above the 32-bit maximum and fails, while -2147483648 still fits. Leading
  // zeros do not mean octal.
  const Case int_cases[] = {
      {"42", true, 42}, {" -7 ", true, -7}, {"+2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL}, {"007", true, 7},
      {"2147483648", false, 0}, {"1.0", false, 0}, {"", false, 0}, {"1 2", false, 0},
      {"0x1", false, 0}, {"+-1", false, 0}, {"--1", false, 0}, {"1e3", false, 0}, {"+", false, 0},
  };
  for (const auto& c : int_cases) {
    int32_t out = 99;
    EXPECT_EQ(Culture::TryParseInt(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
  const Case long_cases[] = {
      {"9223372036854775807", true, INT64_MAX}, {"-9223372036854775808", true, INT64_MIN},
      {" 2147483648 ", true, 2147483648LL}, {"9223372036854775808", false, 0}, {"12a", false, 0},
  };
  for (const auto& c : long_cases) {
    int64_t out = 99;
    EXPECT_EQ(Culture::TryParseLong(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.value) << '"' << c.text << '"';
  }
}

TEST(CultureLocale, CommaDecimalLocaleDoesNotLeakIn) {
  // Systems spell the same locale differently, so the first name that setlocale accepts is used.
  // It returns null for a locale that is not installed.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  const char* set = nullptr;
  for (const char* n : names)
    if ((set = std::setlocale(LC_ALL, n)) != nullptr) break;
  if (set == nullptr) GTEST_SKIP() << "no German locale installed";
  // Results are collected under the German locale and checked after the C locale is back, so the
  // checks and later tests do not run with a decimal comma.
  std::string fixed = Culture::ToFixed(1234.5, 2), shortest = Culture::ToString(1.5);
  double parsed = 0;
  bool ok = Culture::TryParseDouble("2.25", parsed);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(fixed, "1234.50");
  EXPECT_EQ(shortest, "1.5");
  EXPECT_TRUE(ok);
  EXPECT_EQ(parsed, 2.25);
}

// A comma-decimal C++ global locale must not reach the formatting either (streams would pick it up).
TEST(CultureLocale, CommaDecimalGlobalStreamLocaleDoesNotLeakIn) {
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it, so there is no matching delete here. The facet
  // swaps point and comma, which would turn 1,234.5 into 1.234,5 if it were used.
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::string shortest = Culture::ToString(1234.5), grouped = Culture::ToGrouped(1234.5, 1);
  float parsed = 0;
  bool ok = Culture::TryParseFloat("0.5", parsed);
  std::locale::global(old);
  EXPECT_EQ(shortest, "1234.5");
  EXPECT_EQ(grouped, "1,234.5");
  EXPECT_TRUE(ok);
  EXPECT_EQ(parsed, 0.5f);
}

TEST(CultureName, DefaultAndSet) {
  EXPECT_EQ(Culture::CurrentName(), "en-US");
  Culture::SetCurrentName("fr-FR");
  EXPECT_EQ(Culture::CurrentName(), "fr-FR");
  // The name is shared by the whole process, and the first check of this test relies on finding
  // the default.
  Culture::SetCurrentName("en-US");
}
