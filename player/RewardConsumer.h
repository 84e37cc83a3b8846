#pragma once
// Turns rewards into player state: every payout (claims, track rewards, bought packages, chests)
// hands a reward bundle, a bought package or a chest here with a multiplier. Each piece is drawn first
// (amounts, chances, random items, chest contents) into one entry of the grant journal, which then
// gives it to the wallet, the inventory or the profile's stats and writes the touched files at once,
// each with the entry's id: a grant happens once, whatever moment the app stops. What was actually
// given is recorded in one shared result list, and one of three events is raised. Used only through
// class-level members.
#include <functional>
#include <memory>

#include "definitions/ChestAsset.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/Reward.h"
#include "platform/Event.h"
#include "player/ConsumedRewards.h"
#include "player/GrantJournal.h"
#include "player/InStorePackage.h"

namespace zelko {

// A claim's grant of a reward: the claiming store's mark and the reward's drawn pieces, in one entry.
//   RewardGrant grant("quest 12", this, "UserQuest");
//   RewardConsumer::AddReward(grant, reward, multiply);
//   if (!grant.Record()) return;          // nothing may change when the journal can not be written
//   ... the claim's own changes ...
//   RewardConsumer::Pay(grant);
class RewardGrant : public OwnedGrant {
 public:
  using OwnedGrant::OwnedGrant;
  // Whether anything was drawn besides the claim itself.
  bool Pays();

 private:
  friend class RewardConsumer;
  // A reward of one keyless chest opens the chest: its event instead of onRewardConsumed.
  std::shared_ptr<ChestDetail> chest_;
};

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

  // Draws the reward's pieces into a claim's grant (the single-chest shortcut raises its "Open Chest"
  // action now, before the roll); nothing for multiply <= 0.
  static void AddReward(RewardGrant& grant, const RewardDetail& reward, int multiply = 1);
  // Draws a package's pieces into a grant entry (a purchase's).
  static void AddPackage(GrantEntry& entry, const InStorePackage& inStorePackage, int multiply = 1);
  // Applies a recorded claim's grant; the result, log and event of ConsumeReward.
  static ConsumedRewards* Pay(RewardGrant& grant);
  // Applies a recorded purchase entry holding a package; the result, log and event of ConsumeIAPPackage.
  static ConsumedRewards* PayIAPPackage(const std::string& entryId, const InStorePackage& inStorePackage);

  // A claim and its reward as one grant: `mark` makes the claim's own changes in `store` (registered
  // with the journal as `storeName`), then the reward is paid. False, with nothing changed, when the
  // grant can not be recorded.
  static bool Claim(BaseUserData& store, const std::string& storeName, std::string source,
                    const RewardDetail* reward, int multiply, const std::function<void()>& mark);

  // The journal steps of a currency change: by id (skipped, and logged, when the currency is gone), or
  // by the currency's name (the grant then waits for a currency of that name).
  static nlohmann::json CurrencyStep(int32_t currencyId, int32_t amount, bool bundle, const SpriteRef& icon = {});
  static nlohmann::json CurrencyStep(const std::string& currencyName, int32_t amount, bool bundle);
};

}  // namespace zelko
