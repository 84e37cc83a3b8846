#pragma once
// Applies the stored music and sound switches, then starts the services that need a known player:
// in-app purchases, invite rewards and the update check. Completes at once.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class UpdatePostLogin : public BootStep {
 public:
  std::string ToString() const override { return "Update Post Login"; }

 protected:
  void OnStep() override;
};

}  // namespace zelko
