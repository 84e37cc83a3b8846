#pragma once
// The game's own boot step, after the framework's: readies the game's systems.
#include <string>

#include "core/boot/BootStep.h"

class GameSystemsInit : public zelko::BootStep {
 public:
  std::string ToString() const override { return "Game Systems Init"; }

 protected:
  // The remote configuration it waits for is not there yet: completes at once.
  void OnStep() override;
};
