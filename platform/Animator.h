#pragma once
// An animation controller: named triggers start the animations authored for its object. Headless,
// nothing moves: a trigger is counted and raised to listeners, so tests and a window backend see what
// would play.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Event.h"
#include "platform/GameObject.h"

namespace platform {

class Animator : public Component {
 public:
  // Raised with the trigger's name each time it is set.
  Event<const std::string&> onTrigger;

  void SetTrigger(const std::string& name);
  // Clears a trigger that has not been consumed; headless triggers are consumed at once.
  void ResetTrigger(const std::string& name) {}

  // How often the trigger was set since the animator was made (or the counts cleared).
  int TriggerCount(const std::string& name) const;
  // The last trigger set; empty before any.
  const std::string& lastTrigger() const { return last_; }
  void ClearTriggers();

  std::shared_ptr<Component> CloneComponent() const override;

 private:
  std::unordered_map<std::string, int> counts_;
  std::string last_;
};

}  // namespace platform
