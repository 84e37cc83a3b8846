#pragma once
// Calendar values in the style of .NET: DateTime counts 100 ns ticks from 0001-01-01 00:00 in the
// proleptic Gregorian calendar; TimeSpan is a signed tick count. Calendar is the device clock,
// injectable so tests can cross midnight or a week without waiting.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

  // Rounded to the nearest tick. NaN gives Zero and out-of-range values saturate; both are logged.
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromDays(double value);

  constexpr int64_t Ticks() const { return ticks_; }
  // Whole components, truncated toward zero, signed like the span.
  int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }

  // Overflow saturates (logged) instead of wrapping.
  TimeSpan operator+(TimeSpan other) const;
  TimeSpan operator-(TimeSpan other) const;
  TimeSpan operator-() const;
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
  TimeSpan Duration() const { return ticks_ < 0 ? -*this : *this; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm:ss[.fffffff]" like .NET's constant format.
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // Ticks outside [0, MaxTicks] are clamped and logged.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // An impossible date or time (month 13, Feb 30, hour 24 ...) is logged and gives MinValue.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static bool IsLeapYear(int year);
  // 0 (logged) for a month outside 1..12 or a year outside 1..9999.
  static int DaysInMonth(int year, int month);
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  platform::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  // Midnight of the same day, same kind.
  DateTime Date() const;
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Results outside MinValue..MaxValue are clamped and logged. Fractions round to the nearest tick.
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  // The day is clamped to the target month's length (Jan 31 + 1 month = Feb 28/29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime operator-(TimeSpan span) const;
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

  // Compared by instant on the tick scale only; the kind is ignored, as in .NET.
  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  // With Calendar's local offset. Unspecified counts as local for ToUniversalTime and as UTC for
  // ToLocalTime, as in .NET. Results past either end stop at MinValue / MaxValue without a log line.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;

  // .NET's layout: ticks in the low 62 bits, kind in the top two; local times are kept as UTC and
  // come back in the current local offset.
  int64_t ToBinary() const;
  static DateTime FromBinary(int64_t data);

  // Whole seconds since 1970-01-01 UTC, rounded down; converts to UTC first (Unspecified as local).
  int64_t ToUnixSeconds() const;
  static DateTime FromUnixSeconds(int64_t seconds);  // kind Utc

 private:
  DateTime AddScaled(double value, int64_t unit) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

class Calendar {
 public:
  static DateTime UtcNow();
  static DateTime Now();    // UtcNow() + LocalOffset(), kind Local
  static DateTime Today();  // Now().Date()

  // Replaces the clock; the function returns the current UTC time. An empty function restores the system clock.
  static void SetSource(std::function<DateTime()> utcNow);
  // Offsets beyond +-14 h are logged and ignored.
  static void SetLocalOffset(TimeSpan offset);
  // The override, or else the system's offset from UTC at this moment.
  static TimeSpan LocalOffset();
  // System clock and system offset again.
  static void ResetToSystem();
};

}  // namespace platform
