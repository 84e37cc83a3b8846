#pragma once
// An animation controller: named triggers and bool parameters start and stop the animations authored
// for its object. Headless, nothing moves: a trigger is counted and raised to listeners and a bool is
// kept and raised, so tests and the authored animations (components that listen) see what would play.
#include <cstdint>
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
  // Raised with the parameter's name and value each time a bool is set.
  Event<const std::string&, bool> onBool;

  void SetTrigger(const std::string& name);
  // By the hash of its name (StringToHash); an unknown hash sets nothing.
  void SetTrigger(int32_t id);
  // Clears a trigger that has not been consumed; headless triggers are consumed at once.
  void ResetTrigger(const std::string& name) {}

  void SetBool(const std::string& name, bool value);
  // False for a parameter never set.
  bool GetBool(const std::string& name) const;

  // The same number for the same name in every run; names hashed here are known to SetTrigger(int).
  static int32_t StringToHash(const std::string& name);

  // How often the trigger was set since the animator was made (or the counts cleared).
  int TriggerCount(const std::string& name) const;
  // The last trigger set; empty before any.
  const std::string& lastTrigger() const { return last_; }
  void ClearTriggers();

  std::shared_ptr<Component> CloneComponent() const override;

 private:
  std::unordered_map<std::string, int> counts_;
  std::unordered_map<std::string, bool> bools_;
  std::string last_;
};

}  // namespace platform
