#pragma once
// Marks a place of the UI: each time it is enabled the player enters its location (where targeted
// offers may appear); disabling it leaves the location.
#include "core/util/Ids.h"
#include "platform/GameObject.h"

namespace zelko {

class UILocation : public platform::Component {
 public:
  LocationId locationId;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zelko
