#pragma once
// The server that answers the calls of a server-kept service: the one a test installed, else the
// neutral one (a default-constructed Server). An engine reset puts the neutral one back.
#include <memory>
#include <utility>

#include "platform/Application.h"

namespace zelko {

template <class Server>
class ServerSlot {
 public:
  // None puts the neutral server back.
  static void Set(std::shared_ptr<Server> server) { Slot() = std::move(server); }
  static std::shared_ptr<Server> Current() {
    static const auto neutral = std::make_shared<Server>();
    const auto& server = Slot();
    return server ? server : neutral;
  }

 private:
  static std::shared_ptr<Server>& Slot() {
    static std::shared_ptr<Server> server;
    static const bool hooked = [] {
      platform::Application::AddResetHook([] { server.reset(); });
      return true;
    }();
    (void)hooked;
    return server;
  }
};

}  // namespace zelko
