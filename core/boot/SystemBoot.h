#pragma once
// The first boot step: localisation, number format and the outside services.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class SystemBoot : public BootStep {
 public:
  // Placed in a scene, the step runs in the first boot of a process only.
  SystemBoot() { calledOnce = true; }

  std::string ToString() const override { return "System Boot"; }

 protected:
  // The services it starts are not there yet: completes at once.
  void OnStep() override;
};

}  // namespace zelko
