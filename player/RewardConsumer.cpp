#include "player/RewardConsumer.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "definitions/ActionDefinition.h"
#include "definitions/ItemAsset.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/CoreHandler.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserInventory.h"

namespace zelko {

namespace {

struct Grant {
  ConsumedRewards result;
  bool currency = false;
  bool item = false;
  bool stat = false;
  bool chestKey = false;

  void Reset() {
    result.Clear();
    currency = item = stat = chestKey = false;
  }
};

Grant& Current() {
  static Grant grant;
  return grant;
}

std::string WithId(const char* text, int32_t id) {
  std::string out = text;
  if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(id));
  return out;
}

int32_t AmountOf(const BaseReward& reward, int multiply) {
  const int64_t amount = int64_t{reward.amount.RandomInt()} * multiply;
  return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
}

void ApplyCurrency(const CurrencyReward& reward, int multiply) {
  const auto currency = UserCurrency::Get(reward.contentId);
  if (!currency) {
    platform::Log::Error(WithId("Can not apply Currency Reward with id {0}", reward.contentId));
    return;
  }
  const int32_t amount = AmountOf(reward, multiply);
  currency->AddValue(amount, false, UnitApplyType::Bundle);
  Current().result.list.push_back(std::make_shared<CurrencyConsumedReward>(reward.Icon(), currency, amount));
  Current().currency = true;
}

void ApplyItem(const ItemReward& reward, int multiply) {
  if (!reward.RandomAbilityAdd()) return;
  const int32_t amount = AmountOf(reward, multiply);
  const ItemAsset* asset = ItemAsset::Ins();
  int32_t itemId = reward.contentId;
  std::vector<DistinctStat> stats = reward.stats;
  if (reward.type == ItemRewardType::Random) {
    const auto table = asset ? asset->FindRandomDetail(reward.contentId) : nullptr;
    const auto drawn = table ? table->DoRandom() : nullptr;
    if (!drawn) {
      platform::Log::Error(WithId("Can not apply Random Item Reward with Random Id {0}", reward.contentId));
      return;
    }
    itemId = drawn->contentId;
    stats = drawn->stats;
  }
  const auto detail = asset ? asset->Find(itemId) : nullptr;
  if (!detail) {
    platform::Log::Error(WithId("Can not apply Random Item Reward with Item Id {0}", itemId));
    return;
  }
  const auto item = UserInventory::FindOrCreate<Item>(detail, stats);
  if (!item) {
    platform::Log::Error(WithId("Can not apply Random Item Reward with Item Id {0}", itemId));
    return;
  }
  item->AddAmount(amount, UnitApplyType::Single);
  Current().result.list.push_back(std::make_shared<ItemConsumedReward>(item, amount));
  Current().item = true;
}

void ApplyContent(const ChestContent& content, int multiply) {
  for (const auto& reward : content.currencies)
    if (reward) ApplyCurrency(*reward, multiply);
  for (const auto& reward : content.items)
    if (reward) ApplyItem(*reward, multiply);
}

std::shared_ptr<ChestContent> ContentOf(const ChestDetail& chest) {
  const ChestAsset* asset = ChestAsset::Ins();
  return asset ? asset->GetActualChestContent(chest) : chest.content;
}

void ApplyChest(const ChestReward& reward, int multiply) {
  const ChestAsset* asset = ChestAsset::Ins();
  const auto chest = asset ? asset->Find(reward.contentId) : nullptr;
  if (!chest) {
    platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", reward.contentId));
    return;
  }
  if (!reward.useKey) {
    if (const auto content = ContentOf(*chest)) ApplyContent(*content, multiply);
    return;
  }
  const int32_t amount = AmountOf(reward, multiply);
  const auto key = UserInventory::FindOrCreateChestKey(chest->id);
  if (!key) return;
  key->AddAmount(amount, UnitApplyType::Bundle);
  Current().result.list.push_back(std::make_shared<ChestKeyConsumedReward>(reward.Icon(), chest, amount));
  Current().chestKey = true;
}

void ApplyStat(const StatReward& reward, int multiply) {
  const int64_t product = int64_t{reward.value} * multiply;
  const StatValue value(static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX)));
  const bool applied = reward.applyType == ApplyType::Addition ? UserData::AddStat(reward.contentId, value)
                                                                : UserData::SetStat(reward.contentId, value);
  if (!applied) {
    platform::Log::Error(WithId("Can not apply Stat Reward with id {0}", reward.contentId));
    return;
  }
  Current().stat = true;
  Current().result.list.push_back(
      std::make_shared<StatConsumedReward>(reward.contentId, UserData::Stat(reward.contentId).AsInt()));
}

void ApplyAll(const RewardDetail& reward, int multiply) {
  for (const auto& r : reward.chests)
    if (r) ApplyChest(*r, multiply);
  for (const auto& r : reward.currencies)
    if (r) ApplyCurrency(*r, multiply);
  for (const auto& r : reward.items)
    if (r) ApplyItem(*r, multiply);
  for (const auto& r : reward.stats)
    if (r) ApplyStat(*r, multiply);
}

void SaveTouched(bool withStats) {
  const Grant& grant = Current();
  if (grant.currency)
    if (UserCurrency* wallet = UserCurrency::Ins()) wallet->Save();
  if (grant.item || grant.chestKey)
    if (UserInventory* inventory = UserInventory::Ins()) inventory->Save();
  if (withStats && grant.stat)
    if (UserData* profile = UserData::Ins()) profile->Save();
}

void LogResult(const char* title) {
  if (!GlobalConfig::Ins()->VerboseLog()) return;
  std::string message = title;
  std::istringstream lines(Current().result.ToString());
  for (std::string line; std::getline(lines, line);) message += "\n\t" + line;
  platform::Log::Info(message);
}

platform::Event<ConsumedRewards&> rewardConsumed;
platform::Event<const std::shared_ptr<IAPPackage>&, ConsumedRewards&> packageConsumed;
platform::Event<const std::shared_ptr<ChestDetail>&, ConsumedRewards&, const RewardConsumer::OnCompleted&> chestOpened;

// Each event starts with one handler that does nothing, again after an engine reset.
void StartOver() {
  Current().Reset();
  rewardConsumed.Clear();
  rewardConsumed.Add([](ConsumedRewards&) {});
  packageConsumed.Clear();
  packageConsumed.Add([](const std::shared_ptr<IAPPackage>&, ConsumedRewards&) {});
  chestOpened.Clear();
  chestOpened.Add([](const std::shared_ptr<ChestDetail>&, ConsumedRewards&, const RewardConsumer::OnCompleted&) {});
}

const bool started = [] {
  StartOver();
  platform::Application::AddResetHook(StartOver);
  return true;
}();

}  // namespace

platform::Event<ConsumedRewards&>& RewardConsumer::onRewardConsumed() { return rewardConsumed; }

platform::Event<const std::shared_ptr<IAPPackage>&, ConsumedRewards&>& RewardConsumer::onIAPPackageConsumed() {
  return packageConsumed;
}

platform::Event<const std::shared_ptr<ChestDetail>&, ConsumedRewards&, const RewardConsumer::OnCompleted&>&
RewardConsumer::onChestOpened() {
  return chestOpened;
}

ConsumedRewards& RewardConsumer::rewardResult() { return Current().result; }
bool RewardConsumer::currencyChanged() { return Current().currency; }
bool RewardConsumer::itemChanged() { return Current().item; }
bool RewardConsumer::statChanged() { return Current().stat; }
bool RewardConsumer::chestKeyChanged() { return Current().chestKey; }

ConsumedRewards* RewardConsumer::ConsumeReward(const RewardDetail& reward, int multiply) {
  (void)started;
  if (multiply <= 0) return nullptr;
  Current().Reset();
  // One keyless chest and nothing else opens the chest.
  if (reward.rewards().size() == 1 && reward.chests.size() == 1 && reward.chests.front() &&
      !reward.chests.front()->useKey) {
    const ChestAsset* asset = ChestAsset::Ins();
    if (const auto chest = asset ? asset->Find(reward.chests.front()->contentId) : nullptr)
      OpenChest(chest, multiply, {});
    else
      platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", reward.chests.front()->contentId));
    return &Current().result;
  }
  ApplyAll(reward, multiply);
  SaveTouched(true);
  LogResult("Consume Reward");
  onRewardConsumed().Invoke(Current().result);
  return &Current().result;
}

ConsumedRewards* RewardConsumer::ConsumeIAPPackage(const InStorePackage& inStorePackage, int multiply) {
  Current().Reset();
  if (const auto reward = inStorePackage.RewardDetail())
    ApplyAll(*reward, multiply);
  else
    platform::Log::Error("Can not apply IAP Package " + std::to_string(inStorePackage.detailId) + ": it has no rewards");
  SaveTouched(true);
  LogResult("Consume IAP Package");
  onIAPPackageConsumed().Invoke(inStorePackage.Detail(), Current().result);
  return &Current().result;
}

ConsumedRewards* RewardConsumer::OpenChest(const std::shared_ptr<ChestDetail>& chest, int multiply,
                                           const OnCompleted& onCompleted) {
  Current().Reset();
  if (!chest) {
    platform::Log::Error("Can not open a chest that does not exist");
    return &Current().result;
  }
  CoreHandler::DoAction(ActionDefinition::OpenChestAction(ChestId(chest->id)), 1);
  if (const auto content = ContentOf(*chest)) ApplyContent(*content, multiply);
  SaveTouched(false);
  LogResult("Open Chest");
  auto& opened = onChestOpened();
  if (!opened.Empty())
    opened.Invoke(chest, Current().result, onCompleted);
  else if (onCompleted)
    onCompleted(Current().result);
  return &Current().result;
}

ConsumedRewards* RewardConsumer::OpenChest(const std::shared_ptr<ChestDetail>& chest, const OnCompleted& onCompleted) {
  return OpenChest(chest, 1, onCompleted);
}

void RewardConsumer::ConsumeReward(const ConsumedRewards& consumedRewards) {
  // A copy: the list handed in may be the shared result itself.
  const auto list = consumedRewards.list;
  for (const auto& entry : list) {
    if (auto currency = std::dynamic_pointer_cast<CurrencyConsumedReward>(entry); currency && currency->Currency)
      currency->Currency->AddValue(currency->Amount, true, UnitApplyType::Single);
    else if (auto item = std::dynamic_pointer_cast<ItemConsumedReward>(entry); item && item->Item)
      item->Item->AddAmount(item->Amount, UnitApplyType::Single);
  }
}

}  // namespace zelko
