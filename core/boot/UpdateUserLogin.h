#pragma once
// Wires the progression rules and runs the login pass of the day.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class UpdateUserLogin : public BootStep {
 public:
  std::string ToString() const override { return "Update User Login"; }

 protected:
  // The login pass is not there yet: completes at once.
  void OnStep() override;
};

}  // namespace zelko
