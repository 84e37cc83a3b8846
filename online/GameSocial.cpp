#include "online/GameSocial.h"

namespace zelko {

platform::Task<void> GameSocial::CheckRewardByInviteLink() { return platform::Task<void>::CompletedTask(); }

}  // namespace zelko
