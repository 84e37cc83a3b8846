#pragma once
// The server's answer about the arena season: its number and when it ends (device-local time).
#include <cstdint>

#include "platform/DateTime.h"

namespace zelko {

struct ArenaInfo {
  int32_t season = 0;
  platform::DateTime nextSeasonTime;
};

}  // namespace zelko
