#pragma once
// The purchase-offer triggers: game actions count towards each trigger of the package definitions, and a
// trigger that has counted enough becomes active. Showing an active trigger's offer at a location is
// not built yet: entering a location shows nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/util/Ids.h"
#include "definitions/ActionDefinition.h"
#include "definitions/IAPPackageAsset.h"

namespace zelko {

class IAPTriggerController {
 public:
  // The progress of one trigger since the app started.
  struct TriggerRecord {
    std::shared_ptr<IAPTrigger> trigger;
    int32_t count = 0;
    int32_t shown = 0;
    bool active = false;
  };
  using RecordPtr = std::shared_ptr<TriggerRecord>;

  // Builds one record per trigger of the package definitions and the records listening to each action.
  static void Init();
  // One more occurrence for every trigger listening to the action; `value` is not used.
  static void OnUserAction(const ActionData& action, long value);
  static void OnEnterLocation(const LocationId& location);

  static const std::vector<RecordPtr>& Records();
};

}  // namespace zelko
