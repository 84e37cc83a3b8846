#pragma once
// A reset time: the moment the current period of timer `id` ends. With server dates on
// (GlobalConfig::SyncDate) the server keeps the moment and answers "seconds until the end", which is
// anchored on the device clock; otherwise it is computed from the device clock (local time) and saved
// with its owner.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/util/Record.h"
#include "definitions/PeriodConfig.h"
#include "platform/DateTime.h"
#include "platform/Task.h"

namespace zelko {

class SynchronizableTime {
 public:
  // Timer ids with a fixed meaning; others are currency, shop and group definition ids.
  static constexpr int32_t kNextLoginDayId = 1;
  static constexpr int32_t kOnlineRewardId = 99999999;

  // A cached server end time; fresh for 5 seconds after it was set, by the device clock. A device clock
  // moved back before the moment it was set makes it stale at once, so the server is asked again.
  class CachedTime {
   public:
    platform::DateTime lastCached;
    platform::DateTime time;

    explicit CachedTime(platform::DateTime dateTime) { SetTime(dateTime); }
    void SetTime(platform::DateTime dateTime);
    // `value` gets `time` in every case; true while the entry is fresh.
    bool TryGet(platform::DateTime& value) const;
  };

  // Saved.
  int32_t id = 0;
  platform::DateTime localTime;

  // For loading: sets nothing.
  SynchronizableTime() = default;
  // Ends now.
  explicit SynchronizableTime(int32_t id);

  platform::DateTime LocalTime() const { return localTime; }
  // Seconds from the device's now to the end; negative once it has passed.
  double DiffSeconds() const;

  // The operations below resume after the server answers: the timer must outlive them. `key` is the
  // player's user id. A failed server call fails the task.

  // The end of the current period (from the server's cache or the server with server dates on).
  platform::Task<platform::DateTime> GetTime(std::string key);
  // A new period of the configured length; nothing without a period or for an unknown type.
  platform::Task<void> UpdateTime(std::string key, std::optional<PeriodConfig> period);
  // Without server dates: now + seconds; days, weeks and months count from the start of today.
  platform::Task<void> UpdateTimeBySecond(std::string key, int32_t seconds);
  platform::Task<void> UpdateTimeByDay(std::string key, int32_t day);
  platform::Task<void> UpdateTimeByWeek(std::string key, int32_t week);
  platform::Task<void> UpdateTimeByMonth(std::string key, int32_t month);

  // Takes an end time from the player's cloud document; ignored with server dates on.
  void SetLocalTime(platform::DateTime dateTime);

  // With server dates on, replaces the cache entries of every timer the server has for `key`.
  static platform::Task<void> CacheTimes(std::string key);

  // The process-wide cache by timer id (emptied by an engine reset).
  static const std::unordered_map<int32_t, CachedTime>& cachedTimes();

  // The server's timers: each answers the seconds from the server's now to the end of a timer. The
  // online services sit above the player data and fill these at start (online/PlayerTransport.cpp:
  // SyncDate); until then a call with server dates on fails. Setting them answers the ones replaced.
  struct ServerTimers {
    std::function<platform::Task<std::unordered_map<int32_t, double>>(std::string key)> gets;
    std::function<platform::Task<double>(std::string key, int32_t id)> get;
    std::function<platform::Task<double>(std::string key, int32_t id, int32_t count)> pushSeconds, pushDays,
        pushWeek, pushMonth;
  };
  static ServerTimers SetServerTimers(ServerTimers timers);

  // {"id": 5, "localTime": <ticks of the local time>}
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("localTime", localTime, json_io::Ticks{});
  }

 private:
  static std::unordered_map<int32_t, CachedTime>& Cache();
  static CachedTime& GetOrCreateCachedTime(int32_t id);
  // Anchors a server answer on the device clock and caches it.
  void TakeServerAnswer(double seconds);
};

ZELKO_JSON(SynchronizableTime)

}  // namespace zelko
