#pragma once
// Rewards owed by claims, as earlier versions kept them inside the claiming store's file. The grant
// journal has taken over; what an old file still owes is paid through it once, at load.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "definitions/Reward.h"

namespace zelko {

class BaseUserData;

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
  // Read from old saves; empty in every file written now.
  std::vector<OwedReward> owed;

  bool Owes() const { return !owed.empty(); }
  // Each debt becomes a grant of `owner` (registered with the journal as `storeName`) and leaves the
  // list in the same write that records the grant, so it is paid exactly once.
  void PayLeftovers(BaseUserData& owner, const std::string& storeName);

  template <class V>
  void Fields(V& v) {
    v("owed", owed);
  }
};

ZELKO_JSON(RewardJournal)

}  // namespace zelko
