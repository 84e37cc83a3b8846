/*
 * Checks dates, time spans and the calendar clock, which are all built on a count of
 * 100-nanosecond ticks. Dates are constructed from parts, moved by spans or converted between UTC
 * and local time, then compared by ticks, so the kind needs a check of its own. Results outside
 * the range are clamped to the nearest edge, and the log capture counts which of those cases
 * report an error. The calendar holds its time source and local offset in static state, which
 * conversions to and from local time read.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "support/EngineFixture.h"

using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
using platform::DayOfWeek;
using platform::TimeSpan;
using test_support::LogCapture;

// Clock source and offset are reset on both sides of a test, so a value injected by one test
// cannot shift the conversions in another, even when a test stops early.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Calendar::ResetToSystem(); }
  void TearDown() override { Calendar::ResetToSystem(); }
};

TEST_F(DateTimeTest, ComponentsOfKnownDates) {
  struct Case { DateTime dt; int y, mo, d, h, mi, s, ms; DayOfWeek dow; int doy; const char* text; };
  // The rows cover both ends of the range and the leap day. February 29 is day 60 because 31 + 29
  // = 60, and December 31 is day 366 in 2024 but 365 in 2023. ToString leaves out the
  // milliseconds.
  const Case cases[] = {
      {DateTime(1, 1, 1), 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1, "0001-01-01 00:00:00"},
      {DateTime(1970, 1, 1), 1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 1, "1970-01-01 00:00:00"},
      {DateTime(2000, 1, 1), 2000, 1, 1, 0, 0, 0, 0, DayOfWeek::Saturday, 1, "2000-01-01 00:00:00"},
      {DateTime(2023, 12, 31, 23, 59, 59), 2023, 12, 31, 23, 59, 59, 0, DayOfWeek::Sunday, 365, "2023-12-31 23:59:59"},
      {DateTime(2024, 2, 29, 13, 45, 30, 123), 2024, 2, 29, 13, 45, 30, 123, DayOfWeek::Thursday, 60, "2024-02-29 13:45:30"},
      {DateTime(2024, 12, 31), 2024, 12, 31, 0, 0, 0, 0, DayOfWeek::Tuesday, 366, "2024-12-31 00:00:00"},
      {DateTime::MaxValue(), 9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365, "9999-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.dt.Year(), c.y);
    EXPECT_EQ(c.dt.Month(), c.mo);
    EXPECT_EQ(c.dt.Day(), c.d);
    EXPECT_EQ(c.dt.Hour(), c.h);
    EXPECT_EQ(c.dt.Minute(), c.mi);
    EXPECT_EQ(c.dt.Second(), c.s);
    EXPECT_EQ(c.dt.Millisecond(), c.ms);
    EXPECT_EQ(c.dt.DayOfWeek(), c.dow);
    EXPECT_EQ(c.dt.DayOfYear(), c.doy);
    EXPECT_EQ(c.dt.ToString(), c.text);
  }
}

TEST_F(DateTimeTest, TickScaleMatchesDotNet) {
  EXPECT_EQ(DateTime().Ticks(), 0);
  // 719162 days lie between 0001-01-01 and 1970-01-01, and a day has 864000000000 ticks, which
  // multiply to this number.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000);
  EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
  // A millisecond is 10000 ticks, so a date built to 999 ms is the first tick of the last
  // millisecond and lies 9999 short of the maximum.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);
  // With a kind as second argument, the first one is a tick count and not a year.
  EXPECT_EQ(DateTime(5, DateTimeKind::Utc).Ticks(), 5);
  EXPECT_EQ(DateTime(5, DateTimeKind::Utc).Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeTest, InvalidDatesAreLoggedAndGiveMinValue) {
  LogCapture log;
  // Each row breaks one limit: a day the month does not have, a month or year out of range, hour
  // 24, minute 60, millisecond 1000, or negative ticks. Construction does not throw. It logs one
  // error and yields tick 0.
  const DateTime bad[] = {
      DateTime(2023, 2, 29), DateTime(2024, 13, 1), DateTime(2024, 0, 1), DateTime(0, 1, 1),
      DateTime(10000, 1, 1), DateTime(2024, 4, 31), DateTime(2024, 1, 1, 24, 0, 0),
      DateTime(2024, 1, 1, 0, 60, 0), DateTime(2024, 1, 1, 0, 0, 0, 1000), DateTime(-1, DateTimeKind::Utc),
  };
  for (const auto& dt : bad) EXPECT_EQ(dt.Ticks(), 0);
  EXPECT_EQ(log.errors().size(), std::size(bad));
  // Too many ticks clamp to the top, while the negative count above went to 0. This sits after the
  // error count so that it cannot disturb it.
  EXPECT_EQ(DateTime(DateTime::MaxTicks + 1).Ticks(), DateTime::MaxTicks);
}

TEST_F(DateTimeTest, LeapYearsAndMonthLengths) {
  struct Case { int year; bool leap; };
  // 1900 and 2100 divide by 100 but not by 400, so they are common years, while 2000 divides by
  // 400 and is a leap year.
  for (auto c : {Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true}, Case{2100, false}})
    EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
  struct Month { int year, month, days; };
  for (auto c : {Month{2023, 2, 28}, Month{2024, 2, 29}, Month{2024, 1, 31}, Month{2024, 4, 30}, Month{2024, 12, 31}})
    EXPECT_EQ(DateTime::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  LogCapture log;
  // A month outside 1 to 12 gives 0 days and one logged error, so callers must not use the result
  // as a divisor or a last day unchecked.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(DateTimeTest, AddMonthsClampsTheDay) {
  struct Case { DateTime from; int months; DateTime to; };
  // The day is cut to the length of the target month and the time of day is kept. Months carry
  // across years in both directions: January 2024 minus 13 months is one year back to January 2023
  // and one more month to December 2022.
  const Case cases[] = {
      {DateTime(2024, 1, 31, 8, 30, 0), 1, DateTime(2024, 2, 29, 8, 30, 0)},
      {DateTime(2023, 1, 31), 1, DateTime(2023, 2, 28)},
      {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
      {DateTime(2024, 5, 15), 12, DateTime(2025, 5, 15)},
      {DateTime(2024, 1, 15), -13, DateTime(2022, 12, 15)},
      {DateTime(2024, 12, 1), 1, DateTime(2025, 1, 1)},
      {DateTime(1, 1, 1), 0, DateTime(1, 1, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.from.AddMonths(c.months), c.to) << c.from.ToString() << " + " << c.months;
  // A leap day moved into a common year becomes February 28, and it stays the 29th when the target
  // year is also a leap year.
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29));
  EXPECT_EQ(DateTime(2024, 2, 29, DateTimeKind::Utc).AddMonths(1).Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeTest, FractionalAddsAndTheirEdges) {
  DateTime start(2024, 3, 10, 23, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(start.AddDays(0.5), DateTime(2024, 3, 11, 11, 0, 0));
  EXPECT_EQ(start.AddHours(1.5).Day(), 11);
  EXPECT_EQ(start.AddMinutes(-90), DateTime(2024, 3, 10, 21, 30, 0));
  // A ten-millionth of a second is exactly one tick, the smallest step a date can hold.
  EXPECT_EQ(start.AddSeconds(0.0000001).Ticks(), start.Ticks() + 1);
  EXPECT_EQ(start.AddMilliseconds(1.5).Ticks(), start.Ticks() + 15000);
  EXPECT_EQ(start.AddTicks(-5).Ticks(), start.Ticks() - 5);
  EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Local);

  LogCapture log;
  // Each of the seven lines below logs one error. Sums past an edge stop at that edge, and adding
  // NaN leaves the date unchanged.
  EXPECT_EQ(DateTime::MaxValue().AddTicks(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  EXPECT_EQ(start.AddDays(1e300), DateTime::MaxValue());
  EXPECT_EQ(start.AddYears(9000), DateTime::MaxValue());
  EXPECT_EQ(start.AddMonths(-30000), DateTime::MinValue());
  EXPECT_EQ(start.AddSeconds(std::nan("")), start);
  // The smallest span has no positive counterpart in 64 bits, so a subtraction done by plain
  // negation would overflow. The result still clamps to the maximum with a single error.
  EXPECT_EQ(start - TimeSpan::MinValue(), DateTime::MaxValue());
  EXPECT_EQ(log.errors().size(), 7u);
}

TEST_F(DateTimeTest, ArithmeticAndComparisons) {
  DateTime a(2024, 1, 1, 12, 0, 0), b(2024, 1, 3, 18, 30, 0);
  TimeSpan diff = b - a;
  EXPECT_EQ(diff, TimeSpan(2, 6, 30, 0));
  EXPECT_EQ(a + diff, b);
  EXPECT_EQ(b - diff, a);
  // Two days, six hours and thirty minutes are 48 + 6.5 = 54.5 hours, negative because the earlier
  // date comes first.
  EXPECT_EQ((a - b).TotalHours(), -54.5);
  EXPECT_LT(a, b);
  EXPECT_GE(b, a);
  DateTime c = a;
  c += TimeSpan::FromDays(1);
  c -= TimeSpan::FromHours(12);
  EXPECT_EQ(c, DateTime(2024, 1, 2));
  // Equality looks at ticks only, as in .NET.
  EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
  EXPECT_EQ(DateTime(2024, 5, 6, 7, 8, 9, DateTimeKind::Utc).Date(), DateTime(2024, 5, 6));
  // Equality ignores the kind, so the line above would pass even if Date lost it.
  EXPECT_EQ(DateTime(2024, 5, 6, 7, 8, 9, DateTimeKind::Utc).Date().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime(2024, 5, 6, 7, 8, 9).TimeOfDay(), TimeSpan(7, 8, 9));
}

TEST_F(DateTimeTest, UniversalAndLocalConversion) {
  // The offset is what is added to UTC to get local time. With +2 hours, 01:00 on June 1 is 23:00
  // on May 31 in UTC.
  Calendar::SetLocalOffset(TimeSpan(2, 0, 0));
  DateTime local(2024, 6, 1, 1, 0, 0, DateTimeKind::Local);
  DateTime utc = local.ToUniversalTime();
  EXPECT_EQ(utc, DateTime(2024, 5, 31, 23, 0, 0));
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  EXPECT_EQ(utc.ToLocalTime(), local);
  EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToLocalTime(), local);
  // Unspecified: local when going to UTC, UTC when going to local.
  DateTime plain(2024, 6, 1, 12, 0, 0);
  // The same 12:00 moves to 10:00 one way and 14:00 the other, so converting an unspecified date
  // twice from the original gives two different readings.
  EXPECT_EQ(plain.ToUniversalTime(), DateTime(2024, 6, 1, 10, 0, 0));
  EXPECT_EQ(plain.ToLocalTime(), DateTime(2024, 6, 1, 14, 0, 0));
  // "Never" stays at the edge without noise.
  LogCapture log;
  EXPECT_EQ(DateTime::MinValue().ToUniversalTime(), DateTime::MinValue());
  // A negative offset is needed for the other two edges: going to local now subtracts 5 hours from
  // the minimum, and going to UTC adds 5 hours to the maximum. Both clamp without logging.
  Calendar::SetLocalOffset(TimeSpan(-5, 0, 0));
  EXPECT_EQ(DateTime::MinValue().ToLocalTime(), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().ToUniversalTime(), DateTime::MaxValue());
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(DateTimeTest, BinaryFormMatchesDotNetAndRoundTrips) {
  DateTime utc(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc);
  // The kind sits in the top two bits above the ticks. UTC sets bit 62, and unspecified leaves
  // both bits clear, so its binary form is the bare tick count.
  EXPECT_EQ(static_cast<uint64_t>(utc.ToBinary()), 0x4000000000000000ULL | 630822816000000000ULL);
  DateTime plain(2000, 1, 1);
  EXPECT_EQ(plain.ToBinary(), 630822816000000000);

  for (DateTime dt : {utc, plain, DateTime::MinValue(), DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Utc)}) {
    DateTime back = DateTime::FromBinary(dt.ToBinary());
    // Ticks and kind are compared apart because date equality would not notice a lost kind.
    EXPECT_EQ(back.Ticks(), dt.Ticks());
    EXPECT_EQ(back.Kind(), dt.Kind());
  }

  // Local times are kept as the UTC instant and read back in the current offset.
  Calendar::SetLocalOffset(TimeSpan(2, 0, 0));
  DateTime local(2024, 6, 1, 12, 0, 0, DateTimeKind::Local);
  int64_t bin = local.ToBinary();
  // The value 2 in the top two bits marks a local time.
  EXPECT_EQ(static_cast<uint64_t>(bin) >> 62, 2u);
  EXPECT_EQ(DateTime::FromBinary(bin), local);
  EXPECT_EQ(DateTime::FromBinary(bin).Kind(), DateTimeKind::Local);
  Calendar::SetLocalOffset(TimeSpan(-3, 0, 0));
  // 12:00 at +2 was stored as 10:00 UTC, which reads as 07:00 at -3. The instant is preserved, not
  // the wall clock.
  EXPECT_EQ(DateTime::FromBinary(bin), DateTime(2024, 6, 1, 7, 0, 0));
  // A local time just after MinValue east of UTC wraps below zero and still comes back.
  Calendar::SetLocalOffset(TimeSpan(2, 0, 0));
  // 01:00 minus the 2 hour offset is one hour below tick zero. ToUniversalTime clamps at the
  // minimum, but a clamp here would lose the original time.
  DateTime early(1, 1, 1, 1, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(DateTime::FromBinary(early.ToBinary()), early);
}

TEST_F(DateTimeTest, UnixSeconds) {
  EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
  EXPECT_EQ(DateTime::FromUnixSeconds(0).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::FromUnixSeconds(1700000000).ToString(), "2023-11-14 22:13:20");
  EXPECT_EQ(DateTime(2023, 11, 14, 22, 13, 20, DateTimeKind::Utc).ToUnixSeconds(), 1700000000);
  // Rounded down, also before 1970.
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 999, DateTimeKind::Utc).ToUnixSeconds(), 1);
  // Half a second before 1970 is -0.5, which rounds down to -1. Cutting toward zero would give 0
  // and merge it with the first second of 1970.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixSeconds(), -1);
  Calendar::SetLocalOffset(TimeSpan(1, 0, 0));
  EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0, DateTimeKind::Local).ToUnixSeconds(), 0);
  // An unspecified date counts as local here too, so 01:00 at +1 is second zero.
  EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0).ToUnixSeconds(), 0);
  LogCapture log;
  // The upper clamp is the last whole second, without the 999 ms that MaxValue carries. Each clamp
  // logs one error.
  EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MAX), DateTime(9999, 12, 31, 23, 59, 59));
  EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MIN), DateTime::MinValue());
  EXPECT_EQ(log.errors().size(), 2u);
}

TEST(TimeSpanTest, ComponentsAndTotals) {
  struct Case { TimeSpan span; int d, h, m, s, ms; double total_seconds; const char* text; };
  // The constructor's meaning depends on the argument count: one is ticks, three are hours to
  // seconds, four add days in front and five add milliseconds at the end. Parts are normalised, so
  // 25 hours become 1 day and 1 hour. Negative spans have negative parts but a single minus sign
  // in the text, and the seven-digit fraction appears when it is not zero.
  const Case cases[] = {
      {TimeSpan(), 0, 0, 0, 0, 0, 0, "00:00:00"},
      {TimeSpan(1, 2, 3), 0, 1, 2, 3, 0, 3723, "01:02:03"},
      {TimeSpan(1, 2, 3, 4, 5), 1, 2, 3, 4, 5, 93784.005, "1.02:03:04.0050000"},
      {TimeSpan(0, 25, 0, 0), 1, 1, 0, 0, 0, 90000, "1.01:00:00"},
      {TimeSpan(0, 0, 0, -1), 0, 0, 0, -1, 0, -1, "-00:00:01"},
      {TimeSpan(-1, -2, 0, 0, 0), -1, -2, 0, 0, 0, -93600, "-1.02:00:00"},
      {TimeSpan(1), 0, 0, 0, 0, 0, 1e-7, "00:00:00.0000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.span.Days(), c.d);
    EXPECT_EQ(c.span.Hours(), c.h);
    EXPECT_EQ(c.span.Minutes(), c.m);
    EXPECT_EQ(c.span.Seconds(), c.s);
    EXPECT_EQ(c.span.Milliseconds(), c.ms);
    // Fractions such as 93784.005 have no exact binary form, so this comparison allows a few units
    // of rounding error.
    EXPECT_DOUBLE_EQ(c.span.TotalSeconds(), c.total_seconds);
    EXPECT_EQ(c.span.ToString(), c.text);
  }
  TimeSpan day = TimeSpan::FromDays(1);
  EXPECT_EQ(day.TotalHours(), 24);
  EXPECT_EQ(day.TotalMinutes(), 1440);
  EXPECT_EQ(day.TotalMilliseconds(), 86400000);
  EXPECT_EQ(day.TotalDays(), 1);
  // The smallest tick count cannot be negated in 64 bits, so the text has to be built without
  // overflowing on its magnitude.
  EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
}

TEST(TimeSpanTest, FromDoublesRoundToTicks) {
  EXPECT_EQ(TimeSpan::FromSeconds(0.1).Ticks(), 1000000);
  // 0.3 has no exact binary form, so the product is rounded to the nearest tick. Cutting it off
  // could lose one.
  EXPECT_EQ(TimeSpan::FromSeconds(0.3).Ticks(), 3000000);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15000);
  EXPECT_EQ(TimeSpan::FromMinutes(-2.5), -TimeSpan(0, 2, 30));
  EXPECT_EQ(TimeSpan::FromHours(36), TimeSpan(1, 12, 0, 0));
  EXPECT_EQ(TimeSpan::FromDays(7).Days(), 7);
}

TEST(TimeSpanTest, OverflowSaturatesAndNaNIsZero) {
  LogCapture log;
  // The next seven lines log one error each, NaN included. Sums and conversions stop at the
  // nearest end of the range and do not wrap, and NaN becomes zero.
  EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
  EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::FromDays(1e20), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::FromDays(-1e20), TimeSpan::MinValue());
  EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
  EXPECT_EQ(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), TimeSpan::MaxValue());
  EXPECT_EQ(log.errors().size(), 7u);
  TimeSpan t(0, 1, 0);
  t += TimeSpan(0, 0, 30);
  t -= TimeSpan(0, 0, 10);
  EXPECT_EQ(t, TimeSpan(0, 1, 20));
  EXPECT_EQ(TimeSpan(-5).Duration(), TimeSpan(5));
  EXPECT_LT(TimeSpan(-5), TimeSpan::Zero());
}

TEST_F(DateTimeTest, CalendarUsesInjectedClockAndOffset) {
  DateTime now(2024, 12, 31, 23, 59, 30, DateTimeKind::Utc);
  // The source captures the variable by reference, so assigning to it later moves the clock. It
  // must be replaced before the variable goes out of scope.
  Calendar::SetSource([&now] { return now; });
  Calendar::SetLocalOffset(TimeSpan::Zero());
  EXPECT_EQ(Calendar::UtcNow(), now);
  EXPECT_EQ(Calendar::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Calendar::Today(), DateTime(2024, 12, 31));
  EXPECT_EQ(Calendar::Now().DayOfWeek(), DayOfWeek::Tuesday);

  now = now.AddSeconds(60);  // over midnight and the year
  EXPECT_EQ(Calendar::Today(), DateTime(2025, 1, 1));
  EXPECT_EQ(Calendar::Now().DayOfWeek(), DayOfWeek::Wednesday);

  Calendar::SetLocalOffset(TimeSpan(-3, 0, 0));
  // The clock stands at 00:00:30 UTC on January 1, so three hours back is 21:00:30 on the previous
  // day and in the previous year.
  EXPECT_EQ(Calendar::Now(), DateTime(2024, 12, 31, 21, 0, 30));
  EXPECT_EQ(Calendar::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(Calendar::LocalOffset(), TimeSpan(-3, 0, 0));

  // A source that hands back another kind is still read as UTC.
  Calendar::SetSource([] { return DateTime(2024, 1, 1, DateTimeKind::Local); });
  EXPECT_EQ(Calendar::UtcNow().Kind(), DateTimeKind::Utc);

  LogCapture log;
  Calendar::SetLocalOffset(TimeSpan(15, 0, 0));
  // An offset of 15 hours is refused with one error, and the earlier -3 stays in force.
  EXPECT_EQ(Calendar::LocalOffset(), TimeSpan(-3, 0, 0));
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(DateTimeTest, CalendarFallsBackToSystemClock) {
  Calendar::SetSource([] { return DateTime(2000, 1, 1, DateTimeKind::Utc); });
  // An empty function removes the injected source. If it were kept or called, the clock would stay
  // in 2000 or fail.
  Calendar::SetSource({});
  auto system_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  // The two clocks are read at different moments, so a few seconds of difference are allowed.
  EXPECT_NEAR(static_cast<double>(Calendar::UtcNow().ToUnixSeconds()), static_cast<double>(system_seconds), 5);

  Calendar::SetLocalOffset(TimeSpan(5, 0, 0));
  Calendar::ResetToSystem();
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The injected 5 hours must be gone after the reset. The expected offset comes from the C
  // library, where tm_gmtoff is the number of seconds east of UTC, daylight saving included.
  EXPECT_EQ(Calendar::LocalOffset(), TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff)));
  EXPECT_NEAR((Calendar::Now() - Calendar::UtcNow()).TotalSeconds(), static_cast<double>(local.tm_gmtoff), 5);
}
