/*
 * Turns old debts into journal grants one by one, from the front of the list, until none is left
 * or one can not be recorded.
 */
#include "player/RewardJournal.h"

#include "core/util/RecordJson.h"
#include "platform/Log.h"
#include "player/BaseUserData.h"
#include "player/RewardConsumer.h"

namespace zelko {

ZELKO_JSON_DEFINE(OwedReward)
ZELKO_JSON_DEFINE(RewardJournal)

void RewardJournal::PayLeftovers(BaseUserData& owner, const std::string& storeName) {
  while (!owed.empty()) {
    // A copy, because the claim's callback erases the front element while its source and reward
    // are still in use.
    const OwedReward entry = owed.front();
    platform::Log::Warning("Paying the reward of " + entry.source + ", claimed before the app stopped");
    if (!entry.reward || entry.multiply < 1) {
      owed.erase(owed.begin());
      owner.dirty = true;
      continue;
    }
    const bool claimed = RewardConsumer::Claim(owner, storeName, entry.source, entry.reward.get(), entry.multiply,
                                               [&] { owed.erase(owed.begin()); });
    // Going round again would meet the same front entry without end; it and those behind it stay
    // listed.
    if (!claimed) {
      platform::Log::Error("The reward of " + entry.source + " stays owed: it can not be recorded now");
      return;
    }
  }
}

}  // namespace zelko
