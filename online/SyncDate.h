#pragma once
// The server-kept period timers of the player, through callable cloud functions. A timer is named by
// a key (the user id) and an integer id; every call answers the seconds from the server's now to the
// end of the timer's period, which the caller anchors on the device clock.
//
// Second and day pushes are gathered for 0.05 s (real time) and sent as one call per period type and
// key, their ids and values in call order; a push made while a batch waits for its reply goes into the
// next batch. A failed call fails the task of every request it carried. A reply that lacks a request's
// value, or holds one that is no number, fails that request's task (it never counts as 0 or -1, which
// would end the timer at once), and so does a reply that is no JSON of the expected form. Failures are
// logged. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "definitions/PeriodConfig.h"
#include "online/JsonMapper.h"
#include "platform/Task.h"
#include "platform/Tween.h"

namespace zelko {

class SyncDate {
 public:
  using SecondsMap = std::unordered_map<int32_t, double>;

  // One push waiting in a batch: the timer, its count of seconds or days, and the caller's task.
  struct PushRequest {
    int32_t id = 0;
    int32_t value = 0;
    platform::TaskCompletionSource<double> tcs;
  };

  // One element of a batched reply.
  struct RequestResponse {
    int32_t id = 0;
    double seconds = 0;
    ZELKO_JSON_FIELDS(RequestResponse, id, seconds)
  };

  static constexpr double kBatchSeconds = 0.05;

  // A new period for timer `id`; the seconds to its end. Batched.
  static platform::Task<double> PushSeconds(std::string key, int32_t id, int32_t seconds);
  static platform::Task<double> PushDays(std::string key, int32_t id, int32_t days);
  // The same, one call each.
  static platform::Task<double> PushWeek(std::string key, int32_t id, int32_t weeks);
  static platform::Task<double> PushMonth(std::string key, int32_t id, int32_t months);
  // Seconds to the end of timer `id`. A timer the server does not know fails the task.
  static platform::Task<double> Get(std::string key, int32_t id);
  // Timer id -> seconds to its end, for every timer of `key`.
  static platform::Task<SecondsMap> Gets(std::string key);
  // The server forgets every timer of `key`.
  static platform::Task<void> Delete(std::string key);

  // The batched function of a period type: "syncDate-pushSeconds", "syncDate-pushDays"; none for the
  // others.
  static const std::map<PeriodType, std::string>& pushFunctions();
  // Pushes waiting for the next batch (tests).
  static size_t PendingPushes();

 private:
  static platform::Task<double> Push(PeriodType type, std::string key, int32_t id, int32_t value);
  static void SendBatch();
  static platform::Task<void> BatchCall(std::string function, std::string key, std::vector<PushRequest> list);
  // A single call's reply: its "seconds".
  static platform::Task<double> CallForSeconds(std::string function, std::string logName, nlohmann::json data);
};

}  // namespace zelko
