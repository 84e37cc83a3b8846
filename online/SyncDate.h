#pragma once
// The server-kept period timers of the player: each timer id has an end time on the server, and every
// call answers the seconds from the server's now to that end. Until the cloud functions are wired
// here, the calls give the neutral answers: no timers (Gets), -1 (Get, PushWeek, PushMonth) and 0
// (PushSeconds, PushDays).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Task.h"

namespace zelko {

class SyncDate {
 public:
  using SecondsMap = std::unordered_map<int32_t, double>;

  // What answers the calls. Tests install their own; an engine reset puts the neutral one back.
  class Server {
   public:
    virtual ~Server() = default;
    virtual platform::Task<SecondsMap> Gets(std::string key);
    virtual platform::Task<double> Get(std::string key, int32_t id);
    virtual platform::Task<double> PushSeconds(std::string key, int32_t id, int32_t seconds);
    virtual platform::Task<double> PushDays(std::string key, int32_t id, int32_t days);
    virtual platform::Task<double> PushWeek(std::string key, int32_t id, int32_t weeks);
    virtual platform::Task<double> PushMonth(std::string key, int32_t id, int32_t months);
  };

  // Timer id -> seconds to its end, for every timer of player `key`.
  static platform::Task<SecondsMap> Gets(std::string key);
  // Seconds to the end of timer `id`; -1 when the server has none.
  static platform::Task<double> Get(std::string key, int32_t id);
  // Each starts a new period for timer `id` and answers the seconds to its end.
  static platform::Task<double> PushSeconds(std::string key, int32_t id, int32_t seconds);
  static platform::Task<double> PushDays(std::string key, int32_t id, int32_t days);
  static platform::Task<double> PushWeek(std::string key, int32_t id, int32_t weeks);
  static platform::Task<double> PushMonth(std::string key, int32_t id, int32_t months);

  // None puts the neutral server back.
  static void SetServer(std::shared_ptr<Server> server);

 private:
  static std::shared_ptr<Server> Current();
};

}  // namespace zelko
