#pragma once
// Targeted offers: game actions count towards the purchase triggers of the package definitions; a
// trigger that has counted enough waits at its UI location, and entering that location offers one of
// its packages to every registered trigger listener (the screen that shows it). All counters live for
// the current run of the app only; nothing is saved.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/Singleton.h"
#include "definitions/ActionDefinition.h"
#include "definitions/IAPPackageAsset.h"
#include "platform/GameObject.h"

namespace zelko {

// The state of one trigger during this run.
class IAPTriggerData {
 public:
  explicit IAPTriggerData(std::shared_ptr<IAPTrigger> trigger) : Trigger(std::move(trigger)) {}

  // Actions counted since the trigger last fired.
  int32_t progress = 0;
  // Times it fired during this run.
  int32_t eventCount = 0;
  const std::shared_ptr<IAPTrigger> Trigger;

  bool Activable() const { return progress >= Trigger->frequences && eventCount < Trigger->sessionEvent; }
  std::string ToString() const { return Trigger->name; }
};

// A screen that shows offered packages; registered with the controller while it is enabled.
class IAPTriggerListener : public platform::Component {
 public:
  void OnEnable() override;
  // Does nothing once the controller is gone (at quit).
  void OnDisable() override;
  virtual void OnIAPTrigger(const std::shared_ptr<IAPPackageId>& packageId) = 0;
};

class IAPTriggerController : public SingletonMono<IAPTriggerController> {
 public:
  using DataPtr = std::shared_ptr<IAPTriggerData>;

  // The live controller without making one; none once it is gone.
  static IAPTriggerController* Existing() { return instance.get(); }

  // One state per trigger of the package definitions, filed under each action it counts.
  void Init();
  // Counts the action for its triggers; `value` is not read.
  void OnUserAction(const ActionData& action, long value);
  // Offers a package for each trigger ready at the location whose conditions hold.
  void OnEnterLocation(const LocationId& location);

  // Adds the listener unless it is registered already / removes it.
  void RegisterListener(IAPTriggerListener* listener);
  void UnregisterListener(IAPTriggerListener* listener);

  const std::vector<DataPtr>& TriggerDatas() const { return triggerDatas; }
  // The triggers ready at a location, in the order they became ready.
  std::vector<DataPtr> ActivableTriggers(int32_t locationId) const;

  // Whether the trigger's conditions hold for the player.
  static bool SatifyUserTargeted(const IAPTrigger& trigger);
  static bool IsSatify(const IAPTriggerCondition& condition);
  // The packages of the first targeted content whose stat tests all hold; empty when none holds.
  static std::vector<std::shared_ptr<IAPPackageId>> FindPackageIdsByUserTargeted(const IAPTrigger& trigger);

  void OnDestroy() override;

 private:
  std::unordered_map<int32_t, std::vector<DataPtr>> actionTriggerDatas;
  std::unordered_map<int32_t, std::vector<DataPtr>> activableTriggers;
  std::vector<DataPtr> triggerDatas;
  std::vector<IAPTriggerListener*> listeners;
};

}  // namespace zelko
