#pragma once
// Invites. Until they are built there are no invite links: nothing is read or granted.
#include "platform/Task.h"

namespace zelko {

class GameSocial {
 public:
  // Started, not awaited, by its caller.
  static platform::Task<void> CheckRewardByInviteLink();
};

}  // namespace zelko
