/*
 * Computes, caches and refreshes the end of a timer's period. Each operation first checks whether
 * server dates are on: without them the end comes from the device clock alone and the cache is not
 * touched. With them, an answer in seconds is added to the device's now, then stored both in the
 * object and in the process-wide cache that timers of the same id share. Reading goes through that
 * cache and asks the server only for a stale entry, while starting a new period always asks.
 */
#include "player/SynchronizableTime.h"

#include <stdexcept>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/RecordJson.h"
#include "platform/Application.h"

namespace zelko {

using platform::Calendar;
using platform::DateTime;

namespace {

constexpr double kFreshSeconds = 5;

bool ServerDates() { return GlobalConfig::Ins()->SyncDate(); }

SynchronizableTime::ServerTimers& Timers() {
  static SynchronizableTime::ServerTimers timers;
  return timers;
}

// Throws before anything is awaited when the function was not installed. The callers are
// coroutines, so the exception ends up in their task.
template <class Call, class... Args>
auto Ask(const Call& call, Args&&... args) {
  if (!call) throw std::logic_error("SynchronizableTime: no server timers are installed");
  return call(std::forward<Args>(args)...);
}

}  // namespace

void SynchronizableTime::CachedTime::SetTime(DateTime dateTime) {
  time = dateTime;
  lastCached = Calendar::Now();
}

// The window is open at its end: an entry set at 12:00:00 is fresh at 12:00:04 and stale at
// exactly 12:00:05. A stale entry still hands out its time, which GetTime relies on.
bool SynchronizableTime::CachedTime::TryGet(DateTime& value) const {
  value = time;
  const DateTime now = Calendar::Now();
  return lastCached <= now && lastCached.AddSeconds(kFreshSeconds) > now;
}

SynchronizableTime::ServerTimers SynchronizableTime::SetServerTimers(ServerTimers timers) {
  return std::exchange(Timers(), std::move(timers));
}

SynchronizableTime::SynchronizableTime(int32_t id_) : id(id_), localTime(Calendar::Now()) {}

double SynchronizableTime::DiffSeconds() const { return (localTime - Calendar::Now()).TotalSeconds(); }

// The hook is registered by the first call only, through the initialiser of a static; later calls
// skip it, so a reset clears the map once.
std::unordered_map<int32_t, SynchronizableTime::CachedTime>& SynchronizableTime::Cache() {
  static std::unordered_map<int32_t, CachedTime> cache;
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { cache.clear(); });
    return true;
  }();
  (void)hooked;
  return cache;
}

const std::unordered_map<int32_t, SynchronizableTime::CachedTime>& SynchronizableTime::cachedTimes() {
  return Cache();
}

SynchronizableTime::CachedTime& SynchronizableTime::GetOrCreateCachedTime(int32_t id) {
  auto& cache = Cache();
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, CachedTime(Calendar::Now())).first;
  return it->second;
}

// An answer of 90 seconds arriving at 10:00:00 gives an end of 10:01:30. It is measured from the
// arrival, so the time the answer spent on its way is added to the end.
void SynchronizableTime::TakeServerAnswer(double seconds) {
  localTime = Calendar::Now().AddSeconds(seconds);
  // Looked up again: the cache may have changed while the server answered.
  GetOrCreateCachedTime(id).SetTime(localTime);
}

platform::Task<DateTime> SynchronizableTime::GetTime(std::string key) {
  if (!ServerDates()) co_return localTime;
  auto& cache = Cache();
  auto it = cache.find(id);
  if (it == cache.end()) {
    // Unknown to the cache: due at once, and so for the next 5 seconds.
    localTime = Calendar::Today();
    cache.emplace(id, CachedTime(localTime));
    co_return localTime;
  }
  // The cached end is taken over even when stale, so if the server call then fails, localTime
  // holds the last known end. The iterator is not used after the await, since other code may
  // change the map meanwhile.
  DateTime cached;
  const bool fresh = it->second.TryGet(cached);
  localTime = cached;
  if (fresh) co_return localTime;
  const double seconds = co_await Ask(Timers().get, std::move(key), id);
  TakeServerAnswer(seconds);
  co_return localTime;
}

platform::Task<void> SynchronizableTime::UpdateTime(std::string key, std::optional<PeriodConfig> period) {
  if (!period) co_return;
  switch (period->type) {
    case PeriodType::Second: co_await UpdateTimeBySecond(std::move(key), period->duration); break;
    case PeriodType::Day: co_await UpdateTimeByDay(std::move(key), period->duration); break;
    case PeriodType::Week: co_await UpdateTimeByWeek(std::move(key), period->duration); break;
    case PeriodType::Month: co_await UpdateTimeByMonth(std::move(key), period->duration); break;
    default: break;
  }
}

platform::Task<void> SynchronizableTime::UpdateTimeBySecond(std::string key, int32_t seconds) {
  if (!ServerDates()) {
    localTime = Calendar::Now().AddSeconds(seconds);
    co_return;
  }
  TakeServerAnswer(co_await Ask(Timers().pushSeconds, std::move(key), id, seconds));
}

// Counted from midnight: one day set at 14:30 on Monday ends on Tuesday at 00:00, after nine and a
// half hours.
platform::Task<void> SynchronizableTime::UpdateTimeByDay(std::string key, int32_t day) {
  if (!ServerDates()) {
    localTime = Calendar::Today().AddDays(day);
    co_return;
  }
  TakeServerAnswer(co_await Ask(Timers().pushDays, std::move(key), id, day));
}

platform::Task<void> SynchronizableTime::UpdateTimeByWeek(std::string key, int32_t week) {
  if (!ServerDates()) {
    localTime = Calendar::Today().AddDays(7.0 * week);
    co_return;
  }
  TakeServerAnswer(co_await Ask(Timers().pushWeek, std::move(key), id, week));
}

platform::Task<void> SynchronizableTime::UpdateTimeByMonth(std::string key, int32_t month) {
  if (!ServerDates()) {
    localTime = Calendar::Today().AddMonths(month);
    co_return;
  }
  TakeServerAnswer(co_await Ask(Timers().pushMonth, std::move(key), id, month));
}

// With server dates on, the end must come from a server answer, so a stored value may not replace
// it.
void SynchronizableTime::SetLocalTime(DateTime dateTime) {
  if (!ServerDates()) localTime = dateTime;
}

platform::Task<void> SynchronizableTime::CacheTimes(std::string key) {
  if (!ServerDates()) co_return;
  const auto times = co_await Ask(Timers().gets, std::move(key));
  auto& cache = Cache();
  // Entries whose ids are not in the answer stay as they are. Each written entry counts as fresh
  // from now, so a GetTime right after this needs no call of its own.
  for (const auto& [timerId, seconds] : times) cache.insert_or_assign(timerId, CachedTime(Calendar::Now().AddSeconds(seconds)));
}

ZELKO_JSON_DEFINE(SynchronizableTime)

}  // namespace zelko
