#pragma once
// Plays navigation paths: hides every popup, then sends the path's game events in order, each after
// its delay of game time (one frame when the delay is not positive). Listeners in the scenes answer
// the events. A path or a step that names nothing is logged and ends the navigation.
#include <cstdint>
#include <string>

#include "core/util/ObserverProvider.h"
#include "core/util/Singleton.h"
#include "platform/Connection.h"

namespace zelko {

class NavigationHandler : public SingletonMono<NavigationHandler>, public IObservable {
 public:
  using Handler = std::function<void(NavigationHandler*)>;

  // Each call plays on its own; a running navigation is not stopped by a new one.
  void DoNavigate(int32_t navigationId);
  // Sends the game event with that id now; false (logged) when there is none.
  bool Navigate(int32_t pathId);

  void Subscribe(const std::string& scope, HandlerKey key, Handler handler, bool notify = false);
  void Unsubscribe(const std::string& scope, HandlerKey key);
  [[nodiscard]] platform::Connection Connect(const std::string& scope, Handler handler, bool notify = false);
  void Notify(const std::vector<std::string>& scopes);

 private:
  ObserverProvider<NavigationHandler> provider;
};

}  // namespace zelko
