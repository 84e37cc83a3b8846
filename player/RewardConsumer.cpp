/*
 * Turns reward definitions into journal entries and applies those entries to the player's stores.
 * The Draw functions settle amounts and chances and add steps to a GrantEntry, without changing a
 * store; the journal then runs the Apply function registered for a step's kind. One static Grant
 * collects the consumed list and the change flags, and it is reset before a new grant fills it, so
 * a returned result holds only until the next grant. Claims take a longer path through
 * RewardGrant: the entry is drawn, recorded, marked as claimed and then paid, in that order.
 * Listeners hear of a finished grant through the three events kept here.
 */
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

// The outcome of the latest grant: what was given, and which sorts of player state it touched.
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

// The accessors and the returned pointers lead to this one object, so a handler that starts
// another grant overwrites the result it was handed.
Grant& Current() {
  static Grant grant;
  return grant;
}

// Replaces the first {0} only; a text without the mark comes back unchanged.
std::string WithId(const char* text, int32_t id) {
  std::string out = text;
  if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(id));
  return out;
}

// Rolls once and multiplies the roll, so 7 with a multiply of 3 gives 21, not three separate
// rolls. The product is taken in 64 bits and then clamped: 2000000000 times 2 becomes 2147483647
// instead of overflowing.
int32_t AmountOf(const BaseReward& reward, int multiply) {
  const int64_t amount = int64_t{reward.amount.RandomInt()} * multiply;
  return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
}

// These names tie a drawn step to its Apply function: the same constant is used in entry.Add and
// in RegisterKind.
constexpr const char* kCurrency = "currency";
constexpr const char* kItem = "item";
constexpr const char* kChestKey = "chestKey";
constexpr const char* kStat = "stat";

// ---- drawing: every piece's amount and chance decided before anything changes ----

void DrawCurrency(GrantEntry& entry, const CurrencyReward& reward, int multiply) {
  // An unknown currency is dropped while drawing, so it leaves no step behind and the other pieces
  // of the reward still go ahead.
  if (!UserCurrency::Get(reward.contentId)) {
    platform::Log::Error(WithId("Can not apply Currency Reward with id {0}", reward.contentId));
    return;
  }
  entry.Add(kCurrency, RewardConsumer::CurrencyStep(reward.contentId, AmountOf(reward, multiply), true, reward.Icon()));
}

void DrawItem(GrantEntry& entry, const ItemReward& reward, int multiply) {
  // Asked once whatever multiply is, so a false drops the whole piece rather than one share of it.
  if (!reward.RandomAbilityAdd()) return;
  const int32_t amount = AmountOf(reward, multiply);
  const ItemAsset* asset = ItemAsset::Ins();
  int32_t itemId = reward.contentId;
  std::vector<DistinctStat> stats = reward.stats;
  // For a random reward contentId names a table, not an item. The drawn row supplies both the item
  // and its stats, and the reward's own stats are not used. There is one draw, so a multiply of 5
  // gives five times the amount of one item, not five different items.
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
  if (!asset || !asset->Find(itemId)) {
    platform::Log::Error(WithId("Can not apply Random Item Reward with Item Id {0}", itemId));
    return;
  }
  // The drawn stats travel inside the step, so applying it later gives exactly what was decided
  // here.
  entry.Add(kItem, {{"item", itemId}, {"stats", stats}, {"amount", amount}});
}

void DrawContent(GrantEntry& entry, const ChestContent& content, int multiply) {
  for (const auto& reward : content.currencies)
    if (reward) DrawCurrency(entry, *reward, multiply);
  for (const auto& reward : content.items)
    if (reward) DrawItem(entry, *reward, multiply);
}

// The asset has the last word on the content; the chest's own content serves only when no asset is
// loaded. Callers check the result for null.
std::shared_ptr<ChestContent> ContentOf(const ChestDetail& chest) {
  const ChestAsset* asset = ChestAsset::Ins();
  return asset ? asset->GetActualChestContent(chest) : chest.content;
}

void DrawChest(GrantEntry& entry, const ChestReward& reward, int multiply) {
  const ChestAsset* asset = ChestAsset::Ins();
  const auto chest = asset ? asset->Find(reward.contentId) : nullptr;
  if (!chest) {
    platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", reward.contentId));
    return;
  }
  // A chest without a key is unpacked in place: its content joins the same entry, and neither the
  // open-chest action nor the chest event is raised from here. With useKey the player gets keys to
  // the chest instead.
  if (!reward.useKey) {
    if (const auto content = ContentOf(*chest)) DrawContent(entry, *content, multiply);
    return;
  }
  entry.Add(kChestKey, {{"chest", chest->id}, {"amount", AmountOf(reward, multiply)}, {"icon", reward.Icon().name}});
}

// Nothing is rolled for a stat. Multiply scales a value that is to be set as well as one to be
// added: a value of 5 with a multiply of 3 sets 15.
void DrawStat(GrantEntry& entry, const StatReward& reward, int multiply) {
  const int64_t product = int64_t{reward.value} * multiply;
  entry.Add(kStat, {{"stat", reward.contentId},
                    {"value", static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX))},
                    {"add", reward.applyType == ApplyType::Addition}});
}

void DrawAll(GrantEntry& entry, const RewardDetail& reward, int multiply) {
  for (const auto& r : reward.chests)
    if (r) DrawChest(entry, *r, multiply);
  for (const auto& r : reward.currencies)
    if (r) DrawCurrency(entry, *r, multiply);
  for (const auto& r : reward.items)
    if (r) DrawItem(entry, *r, multiply);
  for (const auto& r : reward.stats)
    if (r) DrawStat(entry, *r, multiply);
}

// The one keyless chest a reward consists of, when it does; `missing` tells a chest that is not found.
std::shared_ptr<ChestDetail> SingleChest(const RewardDetail& reward, bool& single) {
  single = reward.rewards().size() == 1 && reward.chests.size() == 1 && reward.chests.front() &&
           !reward.chests.front()->useKey;
  // Null has two meanings that `single` tells apart: false means the reward is something other
  // than one keyless chest, true means it is one but its chest was not found. Callers therefore
  // test `single` before the pointer.
  if (!single) return nullptr;
  const ChestAsset* asset = ChestAsset::Ins();
  auto chest = asset ? asset->Find(reward.chests.front()->contentId) : nullptr;
  if (!chest) platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", reward.chests.front()->contentId));
  return chest;
}

// ---- applying: what the journal calls, once per store ----

bool Collecting(ConsumedRewards* result) { return result == &Current().result; }

bool ApplyCurrency(const GrantStep& step, ConsumedRewards* result) {
  const auto& d = step.data;
  // A name takes precedence over an id. A step with neither looks up id -1.
  const auto currency = d.contains("name") ? UserCurrency::Get(d.value("name", std::string()))
                                           : UserCurrency::Get(d.value("id", int32_t{-1}));
  if (!currency) {
    platform::Log::Error(WithId("Can not apply Currency Reward with id {0}", d.value("id", int32_t{-1})));
    return false;
  }
  const int32_t amount = d.value("amount", 0);
  currency->AddValue(amount, false, d.value("bundle", true) ? UnitApplyType::Bundle : UnitApplyType::Single);
  if (result)
    result->list.push_back(
        std::make_shared<CurrencyConsumedReward>(SpriteRef(d.value("icon", std::string())), currency, amount));
  // The flags describe the shared result only, so applying a step with another result, or with
  // none, leaves them alone.
  if (Collecting(result)) Current().currency = true;
  return true;
}

bool ApplyItem(const GrantStep& step, ConsumedRewards* result) {
  const auto& d = step.data;
  const int32_t itemId = d.value("item", int32_t{-1});
  const ItemAsset* asset = ItemAsset::Ins();
  const auto detail = asset ? asset->Find(itemId) : nullptr;
  std::vector<DistinctStat> stats;
  // A step whose stats are absent or not an array is applied with an empty stat list.
  if (const auto it = d.find("stats"); it != d.end() && it->is_array()) stats = it->get<std::vector<DistinctStat>>();
  const auto item = detail ? UserInventory::FindOrCreate<Item>(detail, stats) : nullptr;
  if (!item) {
    platform::Log::Error(WithId("Can not apply Random Item Reward with Item Id {0}", itemId));
    return false;
  }
  const int32_t amount = d.value("amount", 0);
  item->AddAmount(amount, UnitApplyType::Single);
  if (result) result->list.push_back(std::make_shared<ItemConsumedReward>(item, amount));
  if (Collecting(result)) Current().item = true;
  return true;
}

bool ApplyChestKey(const GrantStep& step, ConsumedRewards* result) {
  const auto& d = step.data;
  const int32_t chestId = d.value("chest", int32_t{-1});
  const ChestAsset* asset = ChestAsset::Ins();
  const auto chest = asset ? asset->Find(chestId) : nullptr;
  // The chest definition is looked up first, so no key record is created for a chest that does not
  // exist.
  const auto key = chest ? UserInventory::FindOrCreateChestKey(chestId) : nullptr;
  if (!key) {
    platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", chestId));
    return false;
  }
  const int32_t amount = d.value("amount", 0);
  key->AddAmount(amount, UnitApplyType::Bundle);
  if (result)
    result->list.push_back(
        std::make_shared<ChestKeyConsumedReward>(SpriteRef(d.value("icon", std::string())), chest, amount));
  if (Collecting(result)) Current().chestKey = true;
  return true;
}

bool ApplyStat(const GrantStep& step, ConsumedRewards* result) {
  const auto& d = step.data;
  const int32_t statId = d.value("stat", int32_t{-1});
  const StatValue value(d.value("value", 0));
  const bool applied = d.value("add", false) ? UserData::AddStat(statId, value) : UserData::SetStat(statId, value);
  if (!applied) {
    platform::Log::Error(WithId("Can not apply Stat Reward with id {0}", statId));
    return false;
  }
  if (Collecting(result)) Current().stat = true;
  // Read back after the change: the list shows the value the stat now has, not the value carried
  // by the step, whereas the other kinds report the amount given.
  if (result) result->list.push_back(std::make_shared<StatConsumedReward>(statId, UserData::Stat(statId).AsInt()));
  return true;
}

// Runs during static initialization. Each kind pairs a function that names the store it changes
// with the function that applies a step.
const bool kKinds = [] {
  // A currency named rather than numbered (winnings) waits for its currency: without it the entry stays
  // open instead of losing the amount. A reward's piece is skipped, as a missing definition is.
  const auto wallet = [](const GrantStep& step) -> BaseUserData* {
    if (step.data.contains("name") && !UserCurrency::Get(step.data.value("name", std::string()))) return nullptr;
    return UserCurrency::Ins();
  };
  // Items and chest keys live in the same store, the inventory, while currencies and stats have
  // stores of their own.
  const auto inventory = [](const GrantStep&) -> BaseUserData* { return UserInventory::Ins(); };
  GrantJournal::RegisterKind(kCurrency, GrantKind{wallet, ApplyCurrency, {}});
  GrantJournal::RegisterKind(kItem, GrantKind{inventory, ApplyItem, {}});
  GrantJournal::RegisterKind(kChestKey, GrantKind{inventory, ApplyChestKey, {}});
  GrantJournal::RegisterKind(kStat, GrantKind{[](const GrantStep&) -> BaseUserData* { return UserData::Ins(); },
                                              ApplyStat, {}});
  return true;
}();

void LogResult(const char* title) {
  // Checked first so that the result's text is not built when it would not be logged.
  if (!GlobalConfig::Ins()->VerboseLog()) return;
  std::string message = title;
  std::istringstream lines(Current().result.ToString());
  for (std::string line; std::getline(lines, line);) message += "\n\t" + line;
  platform::Log::Info(message);
}

// These must stay above `started`: objects at this level are initialized in the order they are
// written, and StartOver already adds handlers to the events.
platform::Event<ConsumedRewards&> rewardConsumed;
platform::Event<const std::shared_ptr<IAPPackage>&, ConsumedRewards&> packageConsumed;
platform::Event<const std::shared_ptr<ChestDetail>&, ConsumedRewards&, const RewardConsumer::OnCompleted&> chestOpened;

// Each event starts with one handler that does nothing, again after an engine reset.
void StartOver() {
  Current().Reset();
  // Clearing drops every subscriber, so listeners have to add themselves again after a reset.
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

namespace {

// A "claim" step is not a reward, so an entry holding nothing else, like an empty one, counts as
// paying nothing.
bool HasPieces(const GrantEntry& entry) {
  return std::any_of(entry.steps.begin(), entry.steps.end(), [](const GrantStep& s) { return s.kind != "claim"; });
}

// Grants a drawn entry of no claim into the shared result (a grant of nothing writes nothing).
void GrantDrawn(const GrantEntry& entry) {
  // Reset comes before the check so that a grant of nothing reports an empty result and not the
  // previous grant's.
  Current().Reset();
  if (HasPieces(entry)) GrantJournal::Grant(entry, &Current().result);
}

void RaiseChestOpened(const std::shared_ptr<ChestDetail>& chest, const RewardConsumer::OnCompleted& onCompleted) {
  LogResult("Open Chest");
  auto& opened = RewardConsumer::onChestOpened();
  // When the event has handlers, onCompleted is passed to them and not called here; the direct
  // call is for an event with no handler at all.
  if (!opened.Empty())
    opened.Invoke(chest, Current().result, onCompleted);
  else if (onCompleted)
    onCompleted(Current().result);
}

}  // namespace

nlohmann::json RewardConsumer::CurrencyStep(int32_t currencyId, int32_t amount, bool bundle, const SpriteRef& icon) {
  nlohmann::json step = {{"id", currencyId}, {"amount", amount}, {"bundle", bundle}};
  if (icon) step["icon"] = icon.name;
  return step;
}

// ApplyCurrency finds this currency by name. Because the step has a name, the wallet lookup also
// gives no store while the currency is unknown, which keeps the entry open.
nlohmann::json RewardConsumer::CurrencyStep(const std::string& currencyName, int32_t amount, bool bundle) {
  return {{"name", currencyName}, {"amount", amount}, {"bundle", bundle}};
}

bool RewardGrant::Pays() { return HasPieces(entry()); }

ConsumedRewards* RewardConsumer::ConsumeReward(const RewardDetail& reward, int multiply) {
  (void)started;
  (void)kKinds;
  // Null is returned only here, and the shared result still holds the previous grant, so callers
  // must check the pointer.
  if (multiply <= 0) return nullptr;
  Current().Reset();
  // One keyless chest and nothing else opens the chest.
  bool single = false;
  // This path raises the chest event through OpenChest instead of onRewardConsumed. If the chest
  // is not found, the error is already logged, the result stays empty and no event is raised.
  if (const auto chest = SingleChest(reward, single); single) {
    if (chest) OpenChest(chest, multiply, {});
    return &Current().result;
  }
  GrantEntry entry;
  entry.id = GrantJournal::NewId("R");
  entry.source = "a reward";
  DrawAll(entry, reward, multiply);
  GrantDrawn(entry);
  LogResult("Consume Reward");
  onRewardConsumed().Invoke(Current().result);
  return &Current().result;
}

// Only draws into the caller's entry; nothing is given until that entry is granted or applied.
void RewardConsumer::AddPackage(GrantEntry& entry, const InStorePackage& inStorePackage, int multiply) {
  if (const auto reward = inStorePackage.RewardDetail())
    DrawAll(entry, *reward, multiply);
  else
    platform::Log::Error("Can not apply IAP Package " + std::to_string(inStorePackage.detailId) + ": it has no rewards");
}

// Pays an entry known by its id without drawing again; the package serves only to tell listeners
// what was bought.
ConsumedRewards* RewardConsumer::PayIAPPackage(const std::string& entryId, const InStorePackage& inStorePackage) {
  Current().Reset();
  GrantJournal::Apply(entryId, &Current().result);
  LogResult("Consume IAP Package");
  onIAPPackageConsumed().Invoke(inStorePackage.Detail(), Current().result);
  return &Current().result;
}

// Draws and grants in one go. A package without rewards logs an error, yet the event is still
// raised, with an empty result.
ConsumedRewards* RewardConsumer::ConsumeIAPPackage(const InStorePackage& inStorePackage, int multiply) {
  GrantEntry entry;
  entry.id = GrantJournal::NewId("P");
  entry.source = "package " + std::to_string(inStorePackage.detailId);
  AddPackage(entry, inStorePackage, multiply);
  GrantDrawn(entry);
  LogResult("Consume IAP Package");
  onIAPPackageConsumed().Invoke(inStorePackage.Detail(), Current().result);
  return &Current().result;
}

ConsumedRewards* RewardConsumer::OpenChest(const std::shared_ptr<ChestDetail>& chest, int multiply,
                                           const OnCompleted& onCompleted) {
  // Needed for the early return below, which must not show an older result. GrantDrawn resets once
  // more after DoAction, so anything that call leaves in the shared result does not mix with the
  // chest's content.
  Current().Reset();
  if (!chest) {
    platform::Log::Error("Can not open a chest that does not exist");
    return &Current().result;
  }
  // Counts as one opening whatever multiply is; a multiply of 10 only scales the amounts.
  CoreHandler::DoAction(ActionDefinition::OpenChestAction(ChestId(chest->id)), 1);
  GrantEntry entry;
  entry.id = GrantJournal::NewId("C");
  entry.source = "chest " + std::to_string(chest->id);
  // A chest without content still raises the event, with an empty result.
  if (const auto content = ContentOf(*chest)) DrawContent(entry, *content, multiply);
  GrantDrawn(entry);
  RaiseChestOpened(chest, onCompleted);
  return &Current().result;
}

ConsumedRewards* RewardConsumer::OpenChest(const std::shared_ptr<ChestDetail>& chest, const OnCompleted& onCompleted) {
  return OpenChest(chest, 1, onCompleted);
}

// Draws into the grant and gives nothing yet; Pay does that later. A multiply of zero or less adds
// nothing.
void RewardConsumer::AddReward(RewardGrant& grant, const RewardDetail& reward, int multiply) {
  if (multiply <= 0) return;
  bool single = false;
  if (const auto chest = SingleChest(reward, single); single) {
    if (!chest) return;
    // The opening is counted here because Pay applies the drawn content directly and does not go
    // through OpenChest.
    CoreHandler::DoAction(ActionDefinition::OpenChestAction(ChestId(chest->id)), 1);
    if (const auto content = ContentOf(*chest)) DrawContent(grant.entry(), *content, multiply);
    // Remembered so that Pay raises the chest event rather than the reward event.
    grant.chest_ = chest;
    return;
  }
  DrawAll(grant.entry(), reward, multiply);
}

// The order is what protects the claim. The entry is recorded first, so when Record fails the
// function returns false with nothing marked and nothing paid; marking earlier would leave a claim
// used up without its reward. The mark then precedes the payment. A claim that pays nothing skips
// the journal, is only marked, and counts as a success.
bool RewardConsumer::Claim(BaseUserData& store, const std::string& storeName, std::string source,
                           const RewardDetail* reward, int multiply, const std::function<void()>& mark) {
  RewardGrant grant(std::move(source), &store, storeName);
  if (reward) AddReward(grant, *reward, multiply);
  if (!grant.Pays()) {
    if (mark) mark();
    return true;
  }
  if (!grant.Record()) return false;
  if (mark) mark();
  Pay(grant);
  return true;
}

// Applies what the grant already holds and then raises one event: the chest event when AddReward
// met a lone keyless chest, otherwise onRewardConsumed.
ConsumedRewards* RewardConsumer::Pay(RewardGrant& grant) {
  Current().Reset();
  grant.Apply(&Current().result);
  if (grant.chest_) {
    RaiseChestOpened(grant.chest_, {});
    return &Current().result;
  }
  LogResult("Consume Reward");
  onRewardConsumed().Invoke(Current().result);
  return &Current().result;
}

void RewardConsumer::ConsumeReward(const ConsumedRewards& consumedRewards) {
  // A copy: the list handed in may be the shared result itself.
  const auto list = consumedRewards.list;
  // Gives the listed currencies and items again, straight to their objects and without the
  // journal, so each call adds the amounts once more. Chest keys and stats in the list are passed
  // over, and no flag or event of this class is touched.
  for (const auto& entry : list) {
    if (auto currency = std::dynamic_pointer_cast<CurrencyConsumedReward>(entry); currency && currency->Currency)
      currency->Currency->AddValue(currency->Amount, true, UnitApplyType::Single);
    else if (auto item = std::dynamic_pointer_cast<ItemConsumedReward>(entry); item && item->Item)
      item->Item->AddAmount(item->Amount, UnitApplyType::Single);
  }
}

}  // namespace zelko
