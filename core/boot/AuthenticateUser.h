#pragma once
// Gives the player an identity before any player data is synchronised.
#include <string>

#include "core/boot/BootStep.h"

namespace zelko {

class AuthenticateUser : public BootStep {
 public:
  std::string ToString() const override { return "Authenticate User"; }

 protected:
  // Sign-in is not there yet: completes at once.
  void OnStep() override;
};

}  // namespace zelko
