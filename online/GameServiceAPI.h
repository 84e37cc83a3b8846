#pragma once
// JSON resources of the makers' game-service server, at the address the selected profile gives the
// leaderboard service (taken once, at first use).
#include <string>

#include "online/RestAPI.h"
#include "platform/Task.h"

namespace zelko {

class GameServiceAPI {
 public:
  // GET of the base address + `request` (a path starting with "/") + "?", read as a T. Failures reach
  // the caller ("HTTP ERROR ...", or the reader's error for a reply that is not JSON).
  template <class T>
  static platform::Task<T> Get(std::string request) {
    return RestAPI::GET<T>(Url() + request, {});
  }

  static const std::string& Url();
};

}  // namespace zelko
