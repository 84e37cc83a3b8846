/*
 * Holds one readiness state for the process, created on first use and kept for good. The first
 * NotifyInitialized settles it, and the application's reset hook makes it unsettled again and
 * drops the listeners.
 */
#include "core/config/FirebaseManager.h"

#include "platform/Application.h"

namespace zelko {
namespace {
struct State {
  bool initialized = false;
  bool reported = false;
  platform::Event<> onInitialized;
  platform::Event<> onInitializeFailed;
};
State& S() {
  static auto* state = [] {
    auto* s = new State();
    platform::Application::AddResetHook([s] {
      s->initialized = false;
      s->reported = false;
      s->onInitialized.Clear();
      s->onInitializeFailed.Clear();
    });
    return s;
  }();
  return *state;
}
}  // namespace

bool FirebaseManager::Initialized() { return S().initialized; }
platform::Event<>& FirebaseManager::onInitialized() { return S().onInitialized; }
platform::Event<>& FirebaseManager::onInitializeFailed() { return S().onInitializeFailed; }

void FirebaseManager::NotifyInitialized(bool ok) {
  State& s = S();
  // The first report wins: after a false, a later true is ignored until the reset.
  if (s.reported) return;
  s.reported = true;
  // Set before the event is raised, so a listener asking Initialized() already gets the new
  // answer.
  s.initialized = ok;
  if (ok) s.onInitialized.Invoke();
  else s.onInitializeFailed.Invoke();
}

}  // namespace zelko
