#pragma once
// The server-kept arena season, through the callable cloud function "arena-get": the running season
// and the seconds to the start of the next one, anchored on the device clock.
#include <optional>

#include "platform/Task.h"
#include "player/ArenaInfo.h"

namespace zelko {

class SyncArena {
 public:
  // None when the reply lacks "season" or "seconds". A failed call (logged), a reply that is no JSON
  // object, or a season that is no 32-bit integer or seconds that are no number fail the task.
  static platform::Task<std::optional<ArenaInfo>> GetArena();
};

}  // namespace zelko
