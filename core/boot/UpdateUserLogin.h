#pragma once
// Wires the progression rules and runs the login pass of the day. A login pass that fails is tried
// again until it succeeds.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class UpdateUserLogin : public BootStep {
 public:
  std::string ToString() const override { return "Update User Login"; }

 protected:
  void OnStep() override;
};

}  // namespace zelko
