#include "online/Authenticate.h"

#include "platform/Application.h"

namespace zelko {
namespace {

struct Events {
  platform::Event<const platform::firebase::FirebaseUser&> success;
  platform::Event<int> failed;
};

Events& E() {
  static auto* events = [] {
    auto* e = new Events();
    platform::Application::AddResetHook([e] { *e = Events(); });
    return e;
  }();
  return *events;
}

}  // namespace

platform::Event<const platform::firebase::FirebaseUser&>& Authenticate::authenticateSuccess() { return E().success; }
platform::Event<int>& Authenticate::authenticateFailed() { return E().failed; }

void Authenticate::Logout() { platform::firebase::FirebaseAuth::SignOut(); }

}  // namespace zelko
