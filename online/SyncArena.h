#pragma once
// The server-kept arena season. Until the cloud function is wired here, GetArena gives the neutral
// answer: none, so the season check changes nothing.
#include <memory>
#include <optional>

#include "platform/Task.h"
#include "player/ArenaInfo.h"

namespace zelko {

class SyncArena {
 public:
  // What answers the call. Tests install their own; an engine reset puts the neutral one back.
  class Server {
   public:
    virtual ~Server() = default;
    virtual platform::Task<std::optional<ArenaInfo>> GetArena();
  };

  // The current season and when it ends; none when the server gave no usable answer.
  static platform::Task<std::optional<ArenaInfo>> GetArena();

  // None puts the neutral server back.
  static void SetServer(std::shared_ptr<Server> server);

 private:
  static std::shared_ptr<Server> Current();
};

}  // namespace zelko
