/*
 * Does date and time arithmetic on 64-bit counts of 100-nanosecond ticks, where a date counts from
 * 0001-01-01, and supplies the current time. Dates given in parts are checked and turned into
 * ticks, and the parts are worked out again from the ticks when asked for. Invalid or overflowing
 * input is logged and replaced by a fallback or an edge value, while conversions between local
 * time and UTC pin to the range silently. Calendar keeps an optional clock source and local offset
 * behind a mutex; the conversions and the binary form of local values take their offset from
 * there, so their results depend on it.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "platform/Log.h"

namespace platform {
namespace {

namespace chr = std::chrono;

constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 to 1970-01-01
// The two top bits of the binary form hold the kind and the low 62 the ticks. The last tick of the
// year 9999 is below 2^62, so a date's ticks never reach the kind bits.
constexpr uint64_t kKindUtc = 0x4000000000000000ULL;
constexpr uint64_t kKindLocal = 0x8000000000000000ULL;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr int64_t kTicksCeiling = 0x4000000000000000LL;

// Day number counted from 0001-01-01 as 0, so 1970-01-01 gives 719162. The parts must already form
// a real date.
int64_t DaysFromCivil(int y, int m, int d) {
  chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}};
  return chr::sys_days{ymd}.time_since_epoch().count() + kDaysTo1970;
}

// Needs a count that is not negative: the division rounds toward zero and would put a negative one
// on the wrong day.
chr::year_month_day CivilFromTicks(int64_t ticks) {
  return chr::year_month_day{chr::sys_days{chr::days{ticks / TimeSpan::TicksPerDay - kDaysTo1970}}};
}

int64_t Clamp(int64_t ticks, const char* what) {
  if (ticks < 0 || ticks > DateTime::MaxTicks) {
    Log::Error(std::string("DateTime: ") + what + " is outside 0001-01-01..9999-12-31; clamped");
    return ticks < 0 ? 0 : DateTime::MaxTicks;
  }
  return ticks;
}

// Conversions move an edge value past the range in normal use (MinValue to UTC east of Greenwich);
// .NET pins those to the edge without complaint, and so do we.
int64_t PinToRange(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks); }

int64_t SaturatingAdd(int64_t a, int64_t b, const char* what) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    Log::Error(std::string(what) + ": overflow; saturated");
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    return b > 0 ? INT64_MAX : INT64_MIN;
  }
  return r;
}

// value * unit as whole ticks, nearest, saturated at the int64 range. NaN must be handled by the caller.
int64_t ToTicks(double value, int64_t unit, bool& saturated) {
  double ticks = std::round(value * static_cast<double>(unit));
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  saturated = ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0;
  // Tested before the cast, because converting a double outside the int64 range is undefined.
  // Infinities end here as well.
  if (saturated) return ticks > 0 ? INT64_MAX : INT64_MIN;
  return static_cast<int64_t>(ticks);
}

TimeSpan SpanFrom(double value, int64_t unit) {
  // NaN fails both comparisons in ToTicks and would reach the cast, so it has to be caught first.
  if (std::isnan(value)) {
    Log::Error("TimeSpan: NaN; using Zero");
    return TimeSpan::Zero();
  }
  bool saturated = false;
  int64_t ticks = ToTicks(value, unit, saturated);
  if (saturated) Log::Error("TimeSpan: value out of range; saturated");
  return TimeSpan(ticks);
}

std::optional<int64_t> TicksOf(int y, int mo, int d, int h, int mi, int s, int ms) {
  // The order matters: DaysInMonth is asked only once year and month are known to be in range, so
  // it does not log or return 0 here. A leap second (60) is refused.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DateTime::DaysInMonth(y, mo) || h < 0 || h > 23 ||
      mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    return std::nullopt;
  return DaysFromCivil(y, mo, d) * TimeSpan::TicksPerDay + h * TimeSpan::TicksPerHour +
         mi * TimeSpan::TicksPerMinute + s * TimeSpan::TicksPerSecond + ms * TimeSpan::TicksPerMillisecond;
}

// An invalid part discards the whole date rather than being carried over: 2023-02-29 becomes
// 0001-01-01 00:00:00, not March 1st.
int64_t CheckedTicks(int y, int mo, int d, int h, int mi, int s, int ms) {
  if (auto t = TicksOf(y, mo, d, h, mi, s, ms)) return *t;
  char buf[128];
  std::snprintf(buf, sizeof buf, "DateTime: invalid date %d-%d-%d %d:%d:%d.%d; using MinValue", y, mo, d, h, mi, s, ms);
  Log::Error(buf);
  return 0;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
  // Each part fits easily in int64 from an int; only the sum can overflow.
  int64_t t = SaturatingAdd(int64_t{days} * TicksPerDay, int64_t{hours} * TicksPerHour, "TimeSpan");
  t = SaturatingAdd(t, int64_t{minutes} * TicksPerMinute, "TimeSpan");
  t = SaturatingAdd(t, int64_t{seconds} * TicksPerSecond, "TimeSpan");
  ticks_ = SaturatingAdd(t, int64_t{milliseconds} * TicksPerMillisecond, "TimeSpan");
}

TimeSpan TimeSpan::FromMilliseconds(double v) { return SpanFrom(v, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double v) { return SpanFrom(v, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double v) { return SpanFrom(v, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double v) { return SpanFrom(v, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double v) { return SpanFrom(v, TicksPerDay); }

TimeSpan TimeSpan::operator+(TimeSpan o) const { return TimeSpan(SaturatingAdd(ticks_, o.ticks_, "TimeSpan")); }

// Not written as adding the negated span, since MinValue has no negation. Overflow while
// subtracting a negative span means the result was too large, hence MaxValue.
TimeSpan TimeSpan::operator-(TimeSpan o) const {
  int64_t r = 0;
  if (__builtin_sub_overflow(ticks_, o.ticks_, &r)) {
    Log::Error("TimeSpan: overflow; saturated");
    return o.ticks_ < 0 ? MaxValue() : MinValue();
  }
  return TimeSpan(r);
}

TimeSpan TimeSpan::operator-() const {
  // The negation of INT64_MIN does not fit in int64 and would be undefined, so this one value
  // saturates.
  if (ticks_ == INT64_MIN) {
    Log::Error("TimeSpan: overflow; saturated");
    return MaxValue();
  }
  return TimeSpan(-ticks_);
}

std::string TimeSpan::ToString() const {
  // Work on the magnitude as unsigned so MinValue has no negation trap.
  uint64_t t = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  // Days appear only when there are some, and the fraction only when it is not zero, then with all
  // seven digits: 90061.5 seconds gives "1.01:01:01.5000000".
  uint64_t days = t / TicksPerDay;
  unsigned h = static_cast<unsigned>(t / TicksPerHour % 24), m = static_cast<unsigned>(t / TicksPerMinute % 60),
           s = static_cast<unsigned>(t / TicksPerSecond % 60), frac = static_cast<unsigned>(t % TicksPerSecond);
  char buf[64];
  // n is the length written so far. The longest text, that of MinValue, has 26 characters, so the
  // remaining size cannot wrap below zero.
  int n = std::snprintf(buf, sizeof buf, "%s", ticks_ < 0 ? "-" : "");
  if (days > 0) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
  n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", h, m, s);
  if (frac > 0) std::snprintf(buf + n, sizeof buf - n, ".%07u", frac);
  return buf;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(Clamp(ticks, "tick count")), kind_(kind) {}

DateTime::DateTime(int y, int mo, int d, DateTimeKind kind) : DateTime(y, mo, d, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind)
    : DateTime(y, mo, d, h, mi, s, 0, kind) {}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind)
    : ticks_(CheckedTicks(y, mo, d, h, mi, s, ms)), kind_(kind) {}

bool DateTime::IsLeapYear(int year) { return chr::year{year}.is_leap(); }

// Returns 0 for a month that does not exist, which no day of a month can satisfy. TicksOf and
// AddMonths check their values before they call.
int DateTime::DaysInMonth(int year, int month) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) {
    Log::Error("DateTime: no month " + std::to_string(year) + "-" + std::to_string(month));
    return 0;
  }
  chr::year_month_day_last last{chr::year{year} / chr::month{static_cast<unsigned>(month)} / chr::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Year, Month and Day each repeat the conversion from ticks; code that needs several parts, such
// as AddMonths, converts once and keeps the result.
int DateTime::Year() const { return static_cast<int>(CivilFromTicks(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilFromTicks(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilFromTicks(ticks_).day())); }

// Day number 0 gives 1 for Monday and day number 6 gives 0, so the enum has to count from Sunday
// as 0.
platform::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<platform::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

// Counts from 1: on January 1st the two day numbers are equal and the result is 1.
int DateTime::DayOfYear() const {
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - DaysFromCivil(Year(), 1, 1) + 1);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

// The scaled Add methods and subtraction of a span end here. The stored ticks are already in
// range, so the sign of the addend tells which edge was crossed. The edge value itself is in
// range, so the constructor does not log a second time.
DateTime DateTime::AddTicks(int64_t ticks) const {
  int64_t r = 0;
  if (__builtin_add_overflow(ticks_, ticks, &r) || r < 0 || r > MaxTicks) {
    Log::Error("DateTime: " + ToString() + " + " + TimeSpan(ticks).ToString() +
               " is outside 0001-01-01..9999-12-31; clamped");
    return DateTime(ticks < 0 ? 0 : MaxTicks, kind_);
  }
  return DateTime(r, kind_);
}

// Rounds once to the nearest tick, then adds: AddDays(0.5) adds 432,000,000,000 ticks, exactly
// twelve hours.
DateTime DateTime::AddScaled(double value, int64_t unit) const {
  if (std::isnan(value)) {
    Log::Error("DateTime: adding NaN; value unchanged");
    return *this;
  }
  bool saturated = false;
  return AddTicks(ToTicks(value, unit, saturated));  // saturated values land outside the range and log there
}

DateTime DateTime::operator-(TimeSpan span) const {
  // -MinValue has no int64; subtracting it lands past MaxValue either way.
  if (span.Ticks() == INT64_MIN) return AddTicks(INT64_MAX);
  return AddTicks(-span.Ticks());
}

DateTime DateTime::AddMilliseconds(double v) const { return AddScaled(v, TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double v) const { return AddScaled(v, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMinutes(double v) const { return AddScaled(v, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddHours(double v) const { return AddScaled(v, TimeSpan::TicksPerHour); }
DateTime DateTime::AddDays(double v) const { return AddScaled(v, TimeSpan::TicksPerDay); }

DateTime DateTime::AddMonths(int months) const {
  auto ymd = CivilFromTicks(ticks_);
  // Months counted from January of year 0, so that carrying into the year is one division.
  // 2024-01-31 plus one month is 2024 * 12 + 0 + 1 = 24289, which splits into year 2024 and month
  // 2.
  int64_t index = int64_t{static_cast<int>(ymd.year())} * 12 + (static_cast<unsigned>(ymd.month()) - 1) + months;
  // Rounds down for negative totals too, which keeps the month within 1 to 12: -1 gives year -1
  // and month 12, and the range check then clamps it.
  int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  int month = static_cast<int>(index - year * 12) + 1;
  if (year < 1 || year > 9999) {
    Log::Error("DateTime: AddMonths(" + std::to_string(months) + ") leaves 0001..9999; clamped");
    return DateTime(year < 1 ? 0 : MaxTicks, kind_);
  }
  // A day the target month lacks becomes its last day, so January 31st plus one month is February
  // 29th in 2024. Going back a month then gives January 29th, not the 31st.
  int day = std::min(static_cast<int>(static_cast<unsigned>(ymd.day())), DaysInMonth(static_cast<int>(year), month));
  // The remainder puts the time of day back, which the day number does not carry.
  return DateTime(DaysFromCivil(static_cast<int>(year), month, day) * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay,
                  kind_);
}

DateTime DateTime::AddYears(int years) const {
  // Checked before the multiplication, which could overflow an int. More than 10000 years leaves
  // the range from any start; smaller steps are judged by AddMonths, which also turns February
  // 29th into the 28th in a common year.
  if (years > 10000 || years < -10000) {
    Log::Error("DateTime: AddYears(" + std::to_string(years) + ") leaves 0001..9999; clamped");
    return DateTime(years < 0 ? 0 : MaxTicks, kind_);
  }
  return AddMonths(years * 12);
}

// An Unspecified value is taken as local time here, but as UTC in ToLocalTime, so it is shifted
// whichever of the two is called. The offset is the one LocalOffset gives at the time of the call.
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(PinToRange(ticks_ - Calendar::LocalOffset().Ticks()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(PinToRange(ticks_ + Calendar::LocalOffset().Ticks()), DateTimeKind::Local);
}

// Leaves out the fraction of a second and the kind, so the text does not identify a value fully;
// ToBinary keeps both.
std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return buf;
}

int64_t DateTime::ToBinary() const {
  switch (kind_) {
    case DateTimeKind::Utc:
      return static_cast<int64_t>(static_cast<uint64_t>(ticks_) | kKindUtc);
    case DateTimeKind::Local: {
      // Stored as UTC so the value survives a change of offset; a negative result wraps into the mask.
      int64_t utc = ticks_ - Calendar::LocalOffset().Ticks();
      // MinValue as local time at +02:00 gives -72,000,000,000 ticks. Adding 2^62 brings it into
      // the low 62 bits, just under their limit, so it does not disturb the kind bits; FromBinary
      // takes it off again.
      if (utc < 0) utc += kTicksCeiling;
      return static_cast<int64_t>(static_cast<uint64_t>(utc) | kKindLocal);
    }
    case DateTimeKind::Unspecified:
      break;
  }
  // Unspecified has neither kind bit set, so its binary form is the plain tick count.
  return ticks_;
}

DateTime DateTime::FromBinary(int64_t data) {
  uint64_t bits = static_cast<uint64_t>(data);
  int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
  // Tested before the UTC bit, so a value with both bits set is read as local.
  if ((bits & kKindLocal) != 0) {
    // Real dates end far below 2^62, so a count within a day of it can only be a negative one
    // wrapped by ToBinary. One day is enough because SetLocalOffset allows no more than 14 hours.
    if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
    // Uses the offset at reading time: 10:00 written at +02:00 and read at +03:00 becomes 11:00,
    // the same instant.
    return DateTime(PinToRange(ticks + Calendar::LocalOffset().Ticks()), DateTimeKind::Local);
  }
  if ((bits & kKindUtc) != 0) return DateTime(ticks, DateTimeKind::Utc);
  return DateTime(ticks, DateTimeKind::Unspecified);
}

int64_t DateTime::ToUnixSeconds() const {
  int64_t t = ToUniversalTime().ticks_ - UnixEpochTicks;
  int64_t s = t / TimeSpan::TicksPerSecond;
  // Rounds down, not toward zero: half a second before 1970 is -5,000,000 ticks, which divides to
  // 0 and is corrected to -1.
  return (t % TimeSpan::TicksPerSecond < 0) ? s - 1 : s;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  constexpr int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerSecond;
  constexpr int64_t kMax = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
  // Limits the seconds before they are multiplied, so the product below cannot overflow.
  if (seconds < kMin || seconds > kMax) {
    Log::Error("DateTime: unix time " + std::to_string(seconds) + " is out of range; clamped");
    seconds = seconds < kMin ? kMin : kMax;
  }
  return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

// ---- Calendar ----

namespace {

// An empty source means the system clock and an empty offset the system's zone. The mutex guards
// both and is not recursive, so code that holds it must not call UtcNow or LocalOffset.
struct CalendarState {
  std::mutex mutex;
  std::function<DateTime()> source;
  std::optional<TimeSpan> offset;
};

// Built on first use, so it is ready even for static initialisers in other files.
CalendarState& State() {
  static CalendarState state;
  return state;
}

// The offset in force at this moment, daylight saving included, worked out on each call. tm_gmtoff
// is in seconds east of UTC, 3600 for +01:00. If the local time cannot be had, UTC is assumed.
TimeSpan SystemOffset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return TimeSpan::Zero();
  return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
}

}  // namespace

DateTime Calendar::UtcNow() {
  std::function<DateTime()> source;
  {
    std::lock_guard lock(State().mutex);
    // A copy, so that another thread replacing the source cannot destroy the function while it
    // runs.
    source = State().source;
  }
  // Called outside the lock so a source may itself read the calendar.
  if (source) return DateTime::SpecifyKind(source(), DateTimeKind::Utc);
  // One unit of this duration is a tick, so its count can be added to the epoch's ticks directly;
  // finer clock digits are cut off.
  auto since_epoch = chr::duration_cast<chr::duration<int64_t, std::ratio<1, 10'000'000>>>(
      chr::system_clock::now().time_since_epoch());
  return DateTime(DateTime::UnixEpochTicks + since_epoch.count(), DateTimeKind::Utc);
}

DateTime Calendar::Now() { return DateTime::SpecifyKind(UtcNow() + LocalOffset(), DateTimeKind::Local); }

DateTime Calendar::Today() { return Now().Date(); }

// An empty function brings back the system clock.
void Calendar::SetSource(std::function<DateTime()> utcNow) {
  std::lock_guard lock(State().mutex);
  State().source = std::move(utcNow);
}

void Calendar::SetLocalOffset(TimeSpan offset) {
  // Exactly 14 hours either way is accepted. FromBinary relies on this limit to recognise wrapped
  // values, so it must stay under a day. A refused offset leaves the earlier one in force.
  if (offset.Duration() > TimeSpan(14, 0, 0)) {
    Log::Error("Calendar: local offset " + offset.ToString() + " is beyond +-14:00; ignored");
    return;
  }
  std::lock_guard lock(State().mutex);
  State().offset = offset;
}

// A set offset wins over the system's. The system is asked only after the lock is released.
TimeSpan Calendar::LocalOffset() {
  {
    std::lock_guard lock(State().mutex);
    if (State().offset) return *State().offset;
  }
  return SystemOffset();
}

void Calendar::ResetToSystem() {
  std::lock_guard lock(State().mutex);
  State().source = nullptr;
  State().offset.reset();
}

}  // namespace platform
