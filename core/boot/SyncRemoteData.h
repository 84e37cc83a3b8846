#pragma once
// Connects the player data to the player's cloud document.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class SyncRemoteData : public BootStep {
 public:
  std::string ToString() const override { return "Sync Remote Data"; }

 protected:
  // The cloud document is not there yet: completes at once.
  void OnStep() override;
};

}  // namespace zelko
