#pragma once
// Sends a named game event; meant to be bound to scene controls.
#include <string>

#include "platform/GameObject.h"

namespace zelko {

class GameEventTrigger : public platform::Component {
 public:
  std::string gameEvent;

  // Each sends nothing for an empty name.
  void Trigger();
  void Trigger(const std::string& name);
  void DoTrigger(const std::string& name);
};

}  // namespace zelko
