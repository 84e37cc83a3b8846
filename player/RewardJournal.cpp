#include "player/RewardJournal.h"

#include <utility>

#include "core/util/RecordJson.h"
#include "platform/Log.h"
#include "player/BaseUserData.h"
#include "player/LocalData.h"
#include "player/RewardConsumer.h"

namespace zelko {

ZELKO_JSON_DEFINE(OwedReward)
ZELKO_JSON_DEFINE(RewardJournal)

void RewardJournal::Owe(std::string source, std::shared_ptr<RewardDetail> reward, int32_t multiply) {
  if (!reward || multiply < 1) return;
  owed.push_back(OwedReward{std::move(source), std::move(reward), multiply});
}

ConsumedRewards* RewardJournal::Pay(BaseUserData& owner) {
  ConsumedRewards* result = nullptr;
  while (!owed.empty()) {
    // The claim and its debt reach the disk before the grant writes what it gives.
    LocalData::Save(&owner);
    const OwedReward entry = owed.front();
    result = RewardConsumer::ConsumeReward(*entry.reward, entry.multiply);
    owed.erase(owed.begin());
    LocalData::Save(&owner);
  }
  return result;
}

void RewardJournal::PayLeftovers(BaseUserData& owner) {
  if (owed.empty()) return;
  for (const auto& entry : owed)
    platform::Log::Warning("Paying the reward of " + entry.source + ", claimed before the app stopped");
  Pay(owner);
}

}  // namespace zelko
