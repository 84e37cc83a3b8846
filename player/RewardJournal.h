#pragma once
// Rewards a claim owes, saved with the claim itself. A claim records itself and what it owes in
// memory, then Pay writes its owner's file with both, grants, and writes the file again without the
// debt. A crash or a save anywhere in between leaves the claim on disk together with its debt, which
// the next load pays: a reward is never granted without its claim being kept, nor a claim kept
// without its reward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "definitions/Reward.h"

namespace zelko {

class BaseUserData;
class ConsumedRewards;

struct OwedReward {
  // What the claim was ("quest 12", "achievement 4"), for the log.
  std::string source;
  std::shared_ptr<RewardDetail> reward;
  int32_t multiply = 1;

  template <class V>
  void Fields(V& v) {
    v("source", source);
    v("reward", reward);
    v("multiply", multiply);
  }
};

ZELKO_JSON(OwedReward)

class RewardJournal {
 public:
  // Saved with the owner.
  std::vector<OwedReward> owed;

  // Nothing for a missing reward or a multiplier below 1.
  void Owe(std::string source, std::shared_ptr<RewardDetail> reward, int32_t multiply);
  bool Owes() const { return !owed.empty(); }

  // Grants everything owed, oldest first, each between two writes of `owner`; the result of the last
  // grant (the shared list of the reward granting), none when nothing was owed.
  ConsumedRewards* Pay(BaseUserData& owner);
  // What a crash left owed, paid at load.
  void PayLeftovers(BaseUserData& owner);

  template <class V>
  void Fields(V& v) {
    v("owed", owed);
  }
};

ZELKO_JSON(RewardJournal)

}  // namespace zelko
