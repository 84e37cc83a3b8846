#pragma once
// Turns rewards into player state: every payout (claims, track rewards, bought packages, chests)
// hands a reward bundle, a bought package or a chest here with a multiplier. Each piece goes to the
// wallet, the inventory or the profile's stats; the touched player-state files are written at once;
// what was actually given is recorded in one shared result list, and one of three events is raised.
// Used only through class-level members.
#include <functional>
#include <memory>

#include "definitions/ChestAsset.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/Reward.h"
#include "platform/Event.h"
#include "player/ConsumedRewards.h"
#include "player/InStorePackage.h"

namespace zelko {

class RewardConsumer {
 public:
  using OnCompleted = std::function<void(ConsumedRewards& result)>;

  // Each starts with one empty handler. A handler of onChestOpened takes over calling onCompleted;
  // only once the event has no handler at all (Clear) does OpenChest call it itself.
  static platform::Event<ConsumedRewards&>& onRewardConsumed();
  static platform::Event<const std::shared_ptr<IAPPackage>&, ConsumedRewards&>& onIAPPackageConsumed();
  static platform::Event<const std::shared_ptr<ChestDetail>&, ConsumedRewards&, const OnCompleted&>& onChestOpened();

  // The one result list, cleared at the start of every grant and returned by it: valid until the next
  // grant, so a caller that keeps it copies it.
  static ConsumedRewards& rewardResult();
  // Which parts of the player state the current grant touched.
  static bool currencyChanged();
  static bool itemChanged();
  static bool statChanged();
  static bool chestKeyChanged();

  // Grants the reward `multiply` times over; none (and nothing happens) when multiply <= 0.
  static ConsumedRewards* ConsumeReward(const RewardDetail& reward, int multiply = 1);
  // Grants a bought package's rewards.
  static ConsumedRewards* ConsumeIAPPackage(const InStorePackage& inStorePackage, int multiply = 1);
  // Opens the chest: raises its "Open Chest" action, rolls its content and grants it.
  static ConsumedRewards* OpenChest(const std::shared_ptr<ChestDetail>& chest, int multiply = 1,
                                    const OnCompleted& onCompleted = {});
  static ConsumedRewards* OpenChest(const std::shared_ptr<ChestDetail>& chest, const OnCompleted& onCompleted);
  // Grants again the currency and item entries of a result list (one at a time, Single).
  static void ConsumeReward(const ConsumedRewards& consumedRewards);
};

}  // namespace zelko
