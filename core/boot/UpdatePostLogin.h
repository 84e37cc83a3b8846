#pragma once
// Applies the stored audio switches and starts the services that need a known player.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class UpdatePostLogin : public BootStep {
 public:
  std::string ToString() const override { return "Update Post Login"; }

 protected:
  // Audio switches, purchases, invites and the update check are not there yet: completes at once.
  void OnStep() override;
};

}  // namespace zelko
