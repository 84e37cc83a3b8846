/*
 * Checks what granting a reward does to coins, items, stats and chest keys, and which events and
 * saved state it leaves behind. The tests build a reward by hand, pass it to RewardConsumer and
 * read back one shared result list, which the next grant starts afresh. A single chest without a
 * key is opened, with a game action and an opened event; other rewards are granted in place and
 * raise a consumed event. Handlers in the fixture count both, so a test can tell which way was
 * taken. Balances start from 50 coins.
 */
#include "player/RewardConsumer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/CoreHandler.h"
#include "player/InventoryDesign.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserInventory.h"
#include "player/UserStore.h"

namespace cloud_test {
namespace {

using zelko::ConsumedRewards;
using zelko::RewardConsumer;
using zelko::RewardDetail;
using zelko::RewardType;
using zelko::UserCurrency;
using zelko::UserInventory;

// The tests pass the same number for both ends, so the amount drawn is known in advance.
std::shared_ptr<zelko::CurrencyReward> CurrencyOf(int32_t id, int min, int max) {
  auto r = std::make_shared<zelko::CurrencyReward>();
  r->contentId = id;
  r->amount = ::Range(static_cast<float>(min), static_cast<float>(max));
  return r;
}

// The default probability of 1 makes the item certain; a test passes 0 to have it withheld.
std::shared_ptr<zelko::ItemReward> ItemOf(int32_t id, int amount, float probability = 1) {
  auto r = std::make_shared<zelko::ItemReward>();
  r->contentId = id;
  r->amount = ::Range(static_cast<float>(amount), static_cast<float>(amount));
  r->probability = probability;
  return r;
}

// With useKey the player receives keys for the chest and its contents are not granted; without it
// the contents are paid out.
std::shared_ptr<zelko::ChestReward> ChestOf(int32_t id, bool useKey, int amount = 1) {
  auto r = std::make_shared<zelko::ChestReward>();
  r->contentId = id;
  r->useKey = useKey;
  r->amount = ::Range(static_cast<float>(amount), static_cast<float>(amount));
  return r;
}

// The multiplier applies to the value for both apply types: adding 5 three times takes 12 to 27,
// while overriding with 2 at multiplier 2 gives 4.
std::shared_ptr<zelko::StatReward> StatOf(int32_t id, int value, zelko::ApplyType type) {
  auto r = std::make_shared<zelko::StatReward>();
  r->contentId = id;
  r->value = value;
  r->applyType = type;
  return r;
}

class RewardConsumerTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    connections_.push_back(zelko::CoreHandler::OnGameActionEvent().Connect(
        [this](const zelko::ActionData& action) { actions_.push_back(action); }));
    connections_.push_back(RewardConsumer::onRewardConsumed().Connect([this](ConsumedRewards&) { ++consumed_; }));
    // This handler ignores the completion it is given. As long as it is connected, a callback
    // passed to OpenChest is therefore not run.
    connections_.push_back(RewardConsumer::onChestOpened().Connect(
        [this](const auto&, ConsumedRewards&, const RewardConsumer::OnCompleted&) { ++opened_; }));
  }
  static double Coins() { return UserCurrency::Get(ids::kCoin)->Value(); }
  // The result of Find is used without a check, so this is only for items known to the inventory.
  static int64_t Amount(int32_t itemId) { return UserInventory::Find<zelko::Item>(itemId)->Amount(); }

  std::vector<zelko::ActionData> actions_;
  int consumed_ = 0;
  int opened_ = 0;
  std::vector<platform::Connection> connections_;
};

TEST_F(RewardConsumerTest, NoMultiplierGrantsNothing) {
  RewardDetail reward;
  reward.currencies = {CurrencyOf(ids::kCoin, 10, 10)};
  // A multiplier below 1 gives null. That differs from a reward that turns out to grant nothing,
  // which gives an empty list.
  EXPECT_EQ(RewardConsumer::ConsumeReward(reward, 0), nullptr);
  EXPECT_EQ(RewardConsumer::ConsumeReward(reward, -1), nullptr);
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(consumed_, 0);
}

TEST_F(RewardConsumerTest, EveryKindIsAppliedMultipliedAndSavedOnce) {
  // Sets a known start for the sum checked below: 12 + 5 * 3 = 27.
  zelko::UserData::SetStat(ids::kLevel, zelko::StatValue(12));
  RewardDetail reward;
  reward.currencies = {CurrencyOf(ids::kCoin, 10, 10), CurrencyOf(ids::kCash, 4, 4)};
  reward.items = {ItemOf(inv::kPotion, 1), ItemOf(inv::kElixir, 5, 0)};
  reward.stats = {StatOf(ids::kLevel, 5, zelko::ApplyType::Addition)};
  reward.chests = {ChestOf(inv::kKeyChest, true, 2)};
  std::vector<zelko::UnitApplyType> currencyTypes;
  auto added = UserCurrency::Ins()->OnCurrencyAdded.Connect(
      [&](zelko::Currency&, zelko::UnitApplyType type) { currencyTypes.push_back(type); });
  std::vector<zelko::UnitApplyType> itemTypes;
  auto itemAdded = UserInventory::Ins()->onItemAdded.Connect(
      [&](const auto&, int32_t, zelko::UnitApplyType type) { itemTypes.push_back(type); });

  ConsumedRewards* result = RewardConsumer::ConsumeReward(reward, 3);
  // The returned pointer is the shared list itself, so its contents last only until the next
  // grant.
  ASSERT_EQ(result, &RewardConsumer::rewardResult());
  // 50 + 10 * 3 = 80.
  EXPECT_EQ(Coins(), 80);
  EXPECT_EQ(UserCurrency::Get(ids::kCash)->Value(), 12);
  EXPECT_EQ(Amount(inv::kPotion), 5) << "3 + 3, kept at the capacity of 5";
  EXPECT_EQ(Amount(inv::kElixir), 0) << "probability 0 gives nothing";
  EXPECT_EQ(zelko::UserData::Stat(ids::kLevel), zelko::StatValue(27));
  // Two keys times the multiplier of 3.
  EXPECT_EQ(UserInventory::FindChestKey(inv::kKeyChest)->Amount(), 6);
  EXPECT_EQ(currencyTypes, (std::vector<zelko::UnitApplyType>{zelko::UnitApplyType::Bundle, zelko::UnitApplyType::Bundle}));
  // Two items are listed, but the one with probability 0 raises no event, and the one granted is
  // reported as Single.
  EXPECT_EQ(itemTypes, (std::vector<zelko::UnitApplyType>{zelko::UnitApplyType::Single}));
  // Chests first, then currencies, items and stats; the records carry the multiplied amounts.
  EXPECT_EQ(result->ToString(),
            "Chest Key: KeyChest\t6\nCurrency: Coin\t30\nCurrency: Cash\t12\nItem: Potion - 3\nUser Stat: Level - 27\n");
  const auto chest = result->FindAll(RewardType::Chest);
  ASSERT_EQ(chest.size(), 1u);
  EXPECT_EQ(chest[0]->Name, "Key chest");
  EXPECT_EQ(chest[0]->Icon, zelko::SpriteRef("KeyIcon"));
  const auto stat = result->FindAll(RewardType::Stat);
  ASSERT_EQ(stat.size(), 1u);
  // A stat record leaves the common amount and name unset; the 27 in the text above is the
  // resulting value of the stat, not what was added.
  EXPECT_EQ(stat[0]->Amount, 0);
  EXPECT_EQ(stat[0]->Name, "");
  EXPECT_TRUE(RewardConsumer::currencyChanged() && RewardConsumer::itemChanged() && RewardConsumer::statChanged() &&
              RewardConsumer::chestKeyChanged());
  // Written at once.
  EXPECT_FALSE(UserCurrency::Ins()->dirty);
  EXPECT_FALSE(UserInventory::Ins()->dirty);
  EXPECT_FALSE(zelko::UserData::Ins()->dirty);
  EXPECT_EQ(consumed_, 1);
  // Keys were handed out but no chest was opened, so no game action is raised.
  EXPECT_TRUE(actions_.empty());

  // The next grant starts from an empty list.
  RewardDetail stats;
  stats.stats = {StatOf(ids::kLevel, 2, zelko::ApplyType::Override)};
  RewardConsumer::ConsumeReward(stats, 2);
  // The override replaces the 27 with 2 * 2 = 4, and the lines of the first grant are gone.
  EXPECT_EQ(RewardConsumer::rewardResult().ToString(), "User Stat: Level - 4\n");
  // The changed flags describe the latest grant only; this one was set after the first.
  EXPECT_FALSE(RewardConsumer::currencyChanged());
}

TEST_F(RewardConsumerTest, ASaveFollowsTheGrantAcrossARestart) {
  RewardDetail reward;
  reward.currencies = {CurrencyOf(ids::kCoin, 10, 10)};
  reward.items = {ItemOf(inv::kElixir, 4)};
  RewardConsumer::ConsumeReward(reward);
  // The test makes no save call of its own, so the values below can only come from what the grant
  // wrote.
  Restart();
  EXPECT_EQ(Coins(), 60);
  EXPECT_EQ(Amount(inv::kElixir), 4);
}

TEST_F(RewardConsumerTest, OneKeylessChestIsOpened) {
  RewardDetail reward;
  reward.chests = {ChestOf(inv::kGoldChest, false)};
  ConsumedRewards* result = RewardConsumer::ConsumeReward(reward, 2);
  ASSERT_TRUE(result);
  // One action is raised although the multiplier is 2. The multiplier acts on the contents, 10
  // coins and 1 elixir, which gives 20 coins and 2 elixirs.
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(actions_[0], zelko::ActionDefinition::OpenChestAction(::ChestId(inv::kGoldChest)));
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(Amount(inv::kElixir), 2);
  EXPECT_EQ(result->ToString(), "Currency: Coin\t20\nItem: Elixir - 2\n");
  EXPECT_EQ(opened_, 1);
  // Opening a chest raises its own event in place of the consumed one.
  EXPECT_EQ(consumed_, 0);
  EXPECT_FALSE(UserCurrency::Ins()->dirty);
}

TEST_F(RewardConsumerTest, AKeylessChestWithMoreIsGrantedInPlace) {
  RewardDetail reward;
  reward.chests = {ChestOf(inv::kGoldChest, false)};
  // This second entry is what rules out the single-chest path; the chest's contents are then paid
  // along with it, 50 + 10 + 50 = 110.
  reward.currencies = {CurrencyOf(ids::kCoin, 50, 50)};
  const ConsumedRewards* result = RewardConsumer::ConsumeReward(reward);
  EXPECT_EQ(Coins(), 110);
  EXPECT_EQ(Amount(inv::kElixir), 1);
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(opened_, 0);
  EXPECT_EQ(consumed_, 1);
  // Coins from the chest and from the reward stay two separate records, chest first, and the chest
  // itself leaves no record.
  EXPECT_EQ(result->ToString(), "Currency: Coin\t10\nItem: Elixir - 1\nCurrency: Coin\t50\n");
  EXPECT_FALSE(result->Contains(RewardType::Chest));
}

TEST_F(RewardConsumerTest, WhatTheDesignDataLacksIsLoggedAndSkipped) {
  RewardDetail reward;
  reward.chests = {ChestOf(4040, false), ChestOf(4041, true)};
  // A known currency follows the unknown one, and the elixir does the same among the items, to
  // show that a failed entry does not stop those after it.
  reward.currencies = {CurrencyOf(77, 5, 5), CurrencyOf(ids::kCoin, 5, 5)};
  auto random = ItemOf(inv::kEmptyTable, 1);
  // With this type the content id is looked up as a random table and not as an item, hence the
  // different wording in the expected error.
  random->type = zelko::ItemRewardType::Random;
  reward.items = {ItemOf(8080, 1), random, ItemOf(inv::kElixir, 1)};
  reward.stats = {StatOf(9090, 1, zelko::ApplyType::Addition)};
  const auto* result = RewardConsumer::ConsumeReward(reward);
  EXPECT_EQ(log_.errors(), (std::vector<std::string>{
                               "Can not apply Chest Reward with id 4040",
                               "Can not apply Chest Reward with id 4041",
                               "Can not apply Currency Reward with id 77",
                               "Can not apply Random Item Reward with Item Id 8080",
                               "Can not apply Random Item Reward with Random Id 901",
                               "Can not apply Stat Reward with id 9090",
                           }));
  EXPECT_EQ(result->ToString(), "Currency: Coin\t5\nItem: Elixir - 1\n");
  EXPECT_EQ(Coins(), 55);
  // An entry that could not be applied does not count as a change.
  EXPECT_FALSE(RewardConsumer::statChanged());
  EXPECT_FALSE(UserInventory::Ins()->dirty);
  EXPECT_EQ(UserInventory::Ins()->items.size(), 4u) << "nothing owned was lost or added";

  // The single-chest shortcut with a chest that does not exist grants nothing.
  RewardDetail missing;
  missing.chests = {ChestOf(4040, false)};
  // The list is empty but not null, and the consumed count stays at the 1 from the first grant.
  EXPECT_TRUE(RewardConsumer::ConsumeReward(missing)->list.empty());
  EXPECT_EQ(consumed_, 1);
}

TEST_F(RewardConsumerTest, RandomItemsComeFromTheirTable) {
  RewardDetail reward;
  auto random = ItemOf(inv::kTable, 3);
  random->type = zelko::ItemRewardType::Random;
  reward.items = {random};
  RewardConsumer::ConsumeReward(reward);
  // The table's id was given, yet the full amount of 3 arrives as elixirs.
  EXPECT_EQ(Amount(inv::kElixir), 3);
}

TEST_F(RewardConsumerTest, DistinctItemRewardsFillTheirOwnRecord) {
  RewardDetail reward;
  auto sword = ItemOf(inv::kSword, 1);
  // The stat sets this sword apart from the plain one, so it is kept in a record with an id of its
  // own.
  sword->stats = {zelko::DistinctStat(inv::kPower, 7)};
  reward.items = {sword};
  RewardConsumer::ConsumeReward(reward);
  RewardConsumer::ConsumeReward(reward);
  // The lookup needs the same definition and the same stats. Both grants went into this one
  // record: 1 to start with, plus 1 and 1.
  const auto item = UserInventory::FindByDetail<zelko::Item>(inv::kSword, std::vector<zelko::DistinctStat>{{inv::kPower, 7}});
  ASSERT_TRUE(item);
  EXPECT_NE(item->id, inv::kSword);
  EXPECT_EQ(item->Amount(), 3) << "made with the definition's starting amount of 1";
  EXPECT_EQ(Amount(inv::kSword), 1);
}

TEST_F(RewardConsumerTest, OpeningAChestHandsTheCompletionToItsHandler) {
  const auto chest = zelko::ChestAsset::Ins()->Find(inv::kGoldChest);
  int completed = 0;
  RewardConsumer::OpenChest(chest, [&](ConsumedRewards&) { ++completed; });
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(completed, 0) << "a handler of the event takes over the completion";
  EXPECT_EQ(actions_.size(), 1u);

  // Removes the fixture's handler too, so the next opening has nobody to take over its completion
  // and runs the callback itself.
  RewardConsumer::onChestOpened().Clear();
  std::string seen;
  RewardConsumer::OpenChest(chest, 3, [&](ConsumedRewards& result) { seen = result.ToString(); });
  EXPECT_EQ(seen, "Currency: Coin\t30\nItem: Elixir - 3\n");
  // Both openings paid, whether or not the completion ran: 50 + 10 + 30 = 90 coins, and 1 + 3 = 4
  // elixirs.
  EXPECT_EQ(Coins(), 90);
  EXPECT_EQ(Amount(inv::kElixir), 4);
  EXPECT_FALSE(UserInventory::Ins()->dirty);
}

TEST_F(RewardConsumerTest, ABoughtPackageGrantsItsRewards) {
  auto* store = zelko::UserStore::Ins();
  const auto package = store->Find(10);
  ASSERT_TRUE(package);
  std::shared_ptr<zelko::IAPPackage> seen;
  auto c = RewardConsumer::onIAPPackageConsumed().Connect(
      [&](const std::shared_ptr<zelko::IAPPackage>& p, ConsumedRewards&) { seen = p; });
  const auto* result = RewardConsumer::ConsumeIAPPackage(*package, 2);
  // The package holds 100 coins, doubled here by the count of 2.
  EXPECT_EQ(result->ToString(), "Currency: Coin\t200\n");
  EXPECT_EQ(Coins(), 250);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->id, 10);
  // A package is announced through its own event, so the general consumed event is not raised.
  EXPECT_EQ(consumed_, 0);
  EXPECT_FALSE(UserCurrency::Ins()->dirty);
}

TEST_F(RewardConsumerTest, AResultListCanBeGrantedAgain) {
  RewardDetail reward;
  reward.currencies = {CurrencyOf(ids::kCoin, 10, 10)};
  reward.items = {ItemOf(inv::kElixir, 2)};
  reward.stats = {StatOf(ids::kLevel, 2, zelko::ApplyType::Addition)};
  // Copied by value, because the next grant empties the shared list that the pointer refers to.
  const ConsumedRewards copy = *RewardConsumer::ConsumeReward(reward);
  RewardConsumer::ConsumeReward(copy);
  // 50 + 10 + 10. The records already carry final amounts, and granting the list pays the same
  // amounts once more.
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(Amount(inv::kElixir), 4);
  // The level goes from 1 to 3 in the first grant and stays there in the second.
  EXPECT_EQ(zelko::UserData::Stat(ids::kLevel), zelko::StatValue(3)) << "stats are not granted again";
}

TEST(ConsumedRewards, ListsKindsInOrder) {
  ConsumedRewards rewards;
  EXPECT_EQ(rewards.ToString(), "");
  EXPECT_TRUE(rewards.FindAll(RewardType::Item).empty());
  rewards.list.push_back(std::make_shared<zelko::ConsumedReward>("Plain", 3));
  rewards.list.push_back(std::make_shared<zelko::StatConsumedReward>(5, 9));
  EXPECT_TRUE(rewards.Contains(RewardType::Stat));
  // A record of the base class has the type None, so it can be searched for like the other kinds.
  EXPECT_TRUE(rewards.Contains(RewardType::None));
  EXPECT_FALSE(rewards.Contains(RewardType::Item));
  EXPECT_EQ(rewards.FindAll(RewardType::Stat).size(), 1u);
  rewards.Clear();
  EXPECT_TRUE(rewards.list.empty());
}

}  // namespace
}  // namespace cloud_test
