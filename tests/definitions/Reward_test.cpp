/*
 * Covers reward bundles, their typed entries and the uniform RewardObject wrapper that presents an
 * entry's amount, icon, name and view. Entries hold little more than a content id, so the fixture
 * writes the game definition, item, chest and user property assets they are looked up in. Many
 * tests then change that data between two reads, which shows what is cached and what is looked up
 * again. The rest check how bundles are built, cloned and read from JSON, and that missing content
 * yields empty results without logged errors.
 */
#include "definitions/Reward.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/RewardAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/ObjectTemplate.h"
#include "platform/Random.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// Builds an entry of the given kind. The default range of 1 to 1 makes every draw give 1, so tests
// that do not care about amounts stay deterministic.
template <class T>
std::shared_ptr<T> Entry(int32_t contentId, Range amount = Range(1, 1)) {
  auto reward = std::make_shared<T>();
  reward->contentId = contentId;
  reward->amount = amount;
  return reward;
}

// Stat entries pay out their value and not their amount range, so the value is set separately
// here.
std::shared_ptr<StatReward> StatEntry(int32_t statId, int32_t value, std::string displayName = "") {
  auto reward = Entry<StatReward>(statId);
  reward->value = value;
  reward->displayName = std::move(displayName);
  return reward;
}

// Reduces the flat list to its kinds so the order can be compared in one expectation.
std::vector<RewardType> Types(const RewardDetail::RewardObjects& list) {
  std::vector<RewardType> out;
  for (const auto& r : list) out.push_back(r->type);
  return out;
}

// Remembers the item it was handed, so a test can see that a view was filled with the right item
// before it was returned.
struct PrizeView : UIItemDetail {
  std::shared_ptr<ItemDetail> shown;
  void SetItemDetail(std::shared_ptr<ItemDetail> item) override { shown = std::move(item); }
  PLATFORM_CLONE_BY_COPY(PrizeView)
};

// Design data the entries look into: currency 7 "Gold", items 100 "Sword" (with a view) and 101
// "Shield", random table 900, chest 50 and the player stat 300.
class Rewards : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // Gems deliberately has no icon, and neither has the Shield below: the test of missed icons
    // fills them in later. Gold has two different icons, so a test can tell which one is used.
    WriteAsset("GameDefinitionAsset", R"({"currencies": [
      {"id": 7, "name": "Gold", "icon": "gold_small", "bigIcon": "gold_big"},
      {"id": 8, "name": "Gems"}]})");
    // Both items belong to definition 1, whose uiPrefab names the template registered at the end
    // of this set-up. That link is how an item entry gets its view.
    WriteAsset("ItemAsset", R"({
      "definitions": [{"id": 1, "name": "Gear", "uiPrefab": "Views/Prize"}],
      "items": [{"id": 100, "name": "Sword", "definitionId": 1, "icon": "sword"},
                {"id": 101, "name": "Shield", "definitionId": 1}],
      "itemRandoms": [{"id": 900, "name": "Box", "displayName": "Mystery Box", "icon": "box"}]})");
    WriteAsset("ChestAsset", R"({"chests": [
      {"id": 50, "name": "Wooden", "displayName": "Wooden Chest", "icon": "chest", "keyIcon": "chest_key"}]})");
    WriteAsset("UserPropertyAsset", R"({"properties": {"id": 1, "name": "Player",
      "stats": [{"id": 300, "name": "Level", "displayIcon": "level_icon"}, {"id": 301, "name": "Plain"}]}})");
    platform::ObjectTemplates::Register("Views/Prize", [](platform::GameObject* root) { root->AddComponent<PrizeView>(); });
  }
  // Templates are registered through a static call, so this one would otherwise remain for tests
  // that follow.
  void TearDown() override {
    platform::ObjectTemplates::Unregister("Views/Prize");
    AssetTest::TearDown();
  }
};

// The flat list groups entries by kind, keeps the order within a kind, and is built on the first
// read.
TEST_F(Rewards, FlatListIsChestsCurrenciesItemsStatsAndBuiltOnce) {
  RewardDetail bundle("bundle");
  bundle.stats.push_back(StatEntry(300, 2));
  bundle.currencies.push_back(Entry<CurrencyReward>(7));
  bundle.items.push_back(Entry<ItemReward>(100));
  bundle.chests.push_back(Entry<ChestReward>(50));
  bundle.currencies.push_back(Entry<CurrencyReward>(8));

  // Added as stat, Gold, Sword, chest, Gems, the entries come out as chest, Gold, Gems, Sword,
  // stat. This first read also fixes the list for the bundle's lifetime in this test.
  const auto& list = bundle.rewards();
  EXPECT_EQ(Types(list), (std::vector<RewardType>{RewardType::Chest, RewardType::Currency, RewardType::Currency,
                                                  RewardType::Item, RewardType::Stat}));
  EXPECT_EQ(list[0]->chest, bundle.chests[0]);
  EXPECT_EQ(list[1]->currency, bundle.currencies[0]);
  EXPECT_EQ(list[2]->currency, bundle.currencies[1]);
  EXPECT_EQ(list[4]->stat, bundle.stats[0]);
  EXPECT_EQ(list[1]->OriginReward(), bundle.currencies[0]);
  EXPECT_EQ(list[1]->chest, nullptr) << "only the field of the type is set";

  // The Shield enters the typed list after the flat one was built, so the flat list stays at five
  // entries. Code that edits a bundle has to do so before the first read.
  bundle.items.push_back(Entry<ItemReward>(101));
  EXPECT_EQ(&bundle.rewards(), &list) << "the same list on every read";
  EXPECT_EQ(bundle.rewards().size(), 5u) << "entries added later do not appear";

  // A clone copies the typed lists in depth but not the built flat list. Its own list is made from
  // the current entries and so includes the Shield, which gives six.
  auto copy = CloneOf(bundle);
  EXPECT_NE(copy->id, bundle.id);
  EXPECT_EQ(copy->name, "bundle");
  EXPECT_EQ(copy->rewards().size(), 6u) << "a copy builds its own list";
  EXPECT_NE(copy->rewards()[0]->chest, bundle.chests[0]) << "a copy holds its own entries";
}

// The two list constructors behave differently: base entries are sorted into the typed lists,
// while ready-made reward objects are shown as given and leave the typed lists empty.
TEST_F(Rewards, ConstructorsSortEntriesOrShowAGivenList) {
  struct BonusCurrency : CurrencyReward {};
  // Of the seven elements five are kept: two currencies, one item, one stat and one chest. The
  // null and the plain base entry fit no list.
  const std::vector<std::shared_ptr<BaseReward>> given{
      Entry<CurrencyReward>(7), nullptr, Entry<ItemReward>(100), StatEntry(300, 1),
      std::make_shared<BaseReward>(), std::make_shared<BonusCurrency>(), Entry<ChestReward>(50)};
  RewardDetail sorted(given);
  EXPECT_EQ(sorted.id, 0);
  EXPECT_EQ(sorted.name, "");
  EXPECT_EQ(sorted.currencies.size(), 2u) << "a derived currency entry counts as a currency";
  EXPECT_EQ(sorted.items.size(), 1u);
  EXPECT_EQ(sorted.stats.size(), 1u);
  EXPECT_EQ(sorted.chests.size(), 1u) << "the plain base entry and the null are dropped";
  // The sorted bundle shares the entries it was given, so changing one of them changes the bundle
  // as well.
  EXPECT_EQ(sorted.currencies[0], given[0]);

  // The second object wraps no entry and is kept all the same, since a given list is neither
  // filtered nor rebuilt.
  RewardDetail::RewardObjects shown{std::make_shared<RewardObject>(Entry<ItemReward>(100)),
                                    std::make_shared<RewardObject>()};
  RewardDetail view(shown);
  EXPECT_TRUE(view.currencies.empty() && view.items.empty() && view.chests.empty() && view.stats.empty());
  EXPECT_EQ(view.rewards(), shown);

  EXPECT_EQ(RewardDetail().id, 0);
  EXPECT_EQ(RewardDetail().rewards().size(), 0u);
  // Ids of named bundles come from the platform's random generator. A fixed seed makes the draw
  // repeatable, so the comparison cannot fail by chance on some runs.
  platform::Random::InitState(5);
  EXPECT_NE(RewardDetail("").id, RewardDetail("").id) << "the named form draws a random id";
}

// Runs each amount through currency, item and chest entries, because the three must draw and
// format alike.
TEST_F(Rewards, AmountsAndTheirTexts) {
  struct Case {
    Range amount;
    bool useRange;
    std::set<int> amounts;
    std::string text;
  };
  // The flag useRange changes the text and not the draw: 1 to 3 without it reads as 1, yet still
  // gives 1, 2 or 3. Large amounts get thousands separators, and 1,500,000 is shortened to 1,500K.
  const std::vector<Case> cases{
      {Range(5, 5), false, {5}, "5"},
      {Range(1, 3), false, {1, 2, 3}, "1"},
      {Range(1, 3), true, {1, 2, 3}, "1~3"},
      {Range(1.5f, 2.5f), true, {2}, "1.5~2.5"},  // 1.5 and 2.5 round to the even 2
      {Range(12345, 12345), false, {12345}, "12,345"},
      {Range(1500000, 1500000), false, {1500000}, "1,500K"},
      {Range(0, 0), false, {0}, "0"},
  };
  platform::Random::InitState(11);
  for (const auto& c : cases) {
    for (auto kind : {RewardType::Currency, RewardType::Item, RewardType::Chest}) {
      RewardObject object;
      if (kind == RewardType::Currency) object = RewardObject(Entry<CurrencyReward>(7, c.amount));
      if (kind == RewardType::Item) object = RewardObject(Entry<ItemReward>(100, c.amount));
      if (kind == RewardType::Chest) object = RewardObject(Entry<ChestReward>(50, c.amount));
      // The flag is set through OriginReward, which returns the wrapped entry whatever its kind,
      // so one line serves all three.
      object.OriginReward()->useRange = c.useRange;
      SCOPED_TRACE(c.text + " as type " + std::to_string(static_cast<int>(kind)));
      EXPECT_EQ(object.AmountString(), c.text);
      // With three equally likely values, 300 draws miss a given one with a chance of (2/3) to the
      // power of 300, which is practically zero. Comparing sets also catches values outside the
      // range.
      std::set<int> seen;
      for (int i = 0; i < 300; ++i) seen.insert(object.Amount());
      EXPECT_EQ(seen, c.amounts) << "every read draws again, over the whole range";
    }
  }

  // The amount is set to 1 to 3 on purpose: a result of 7 shows that a stat entry ignores it.
  RewardObject stat(StatEntry(300, 7));
  stat.stat->amount = Range(1, 3);
  EXPECT_EQ(stat.Amount(), 7) << "a stat entry gives its value";
  EXPECT_EQ(stat.AmountString(), "7");
  // An object without an entry has to answer every accessor with a neutral value, so callers can
  // draw it without a check.
  RewardObject none;
  EXPECT_EQ(none.Amount(), 0);
  EXPECT_EQ(none.AmountString(), "");
  EXPECT_EQ(none.OriginReward(), nullptr);
  EXPECT_EQ(none.DisplayName(), "");
  EXPECT_FALSE(none.Icon());
  EXPECT_EQ(none.Prefab(), nullptr);
}

// An icon is resolved in two steps: the entry's own icon first, then a lookup by content id whose
// result is kept. Because the own icon is checked on every read, setting it later still takes
// effect.
TEST_F(Rewards, IconsOwnOrLookedUpAndKeptOnceFound) {
  RewardObject currency(Entry<CurrencyReward>(7));
  RewardObject item(Entry<ItemReward>(100));
  // Id 900 exists among the item randoms and not among the items, so the type decides where the
  // lookup goes.
  auto randomEntry = Entry<ItemReward>(900);
  randomEntry->type = ItemRewardType::Random;
  RewardObject random(randomEntry);
  RewardObject chest(Entry<ChestReward>(50));
  // Same chest as above, but useKey switches the picture to the key's icon.
  auto keyEntry = Entry<ChestReward>(50);
  keyEntry->useKey = true;
  RewardObject key(keyEntry);
  RewardObject stat(StatEntry(300, 1));

  // Gold also has a small icon, so this pins down that rewards use the big one.
  EXPECT_EQ(currency.Icon().name, "gold_big");
  EXPECT_EQ(item.Icon().name, "sword");
  EXPECT_EQ(random.Icon().name, "box");
  EXPECT_EQ(chest.Icon().name, "chest");
  EXPECT_EQ(key.Icon().name, "chest_key");
  EXPECT_EQ(stat.Icon().name, "level_icon");

  // Found icons are kept even when the design data changes afterwards.
  GameDefinitionAsset::Ins()->FindCurrency(7)->bigIcon = SpriteRef("changed");
  ItemAsset::Ins()->Find(100)->icon = SpriteRef("changed");
  EXPECT_EQ(currency.Icon().name, "gold_big");
  EXPECT_EQ(item.Icon().name, "sword");

  // An own icon wins over the lookup.
  currency.currency->icon = SpriteRef("own");
  stat.stat->icon = SpriteRef("own");
  EXPECT_EQ(currency.Icon().name, "own");
  EXPECT_EQ(stat.Icon().name, "own");
  EXPECT_TRUE(log_.errors().empty());
}

// An empty result is not kept, so an icon that is added to the design data later appears on the
// next read.
TEST_F(Rewards, AMissedIconIsLookedUpAgain) {
  RewardObject shield(Entry<ItemReward>(101));
  RewardObject gems(Entry<CurrencyReward>(8));
  EXPECT_FALSE(shield.Icon());
  EXPECT_FALSE(gems.Icon());
  ItemAsset::Ins()->Find(101)->icon = SpriteRef("shield");
  GameDefinitionAsset::Ins()->FindCurrency(8)->bigIcon = SpriteRef("gems");
  EXPECT_EQ(shield.Icon().name, "shield");
  EXPECT_EQ(gems.Icon().name, "gems");

  // A currency entry of no currency looks nothing up, even once a currency takes the id -1.
  RewardObject nothing(Entry<CurrencyReward>(-1));
  EXPECT_FALSE(nothing.Icon());
  auto odd = std::make_shared<CurrencyDefinition>("Odd");
  odd->id = -1;
  odd->bigIcon = SpriteRef("odd");
  GameDefinitionAsset::Ins()->currencies.push_back(odd);
  EXPECT_FALSE(nothing.Icon());
}

// Names and views come from the same design data as icons but follow their own caching rules,
// which differ by kind.
TEST_F(Rewards, DisplayNamesAndViews) {
  auto randomEntry = Entry<ItemReward>(900);
  randomEntry->type = ItemRewardType::Random;
  RewardObject random(randomEntry);
  RewardObject item(Entry<ItemReward>(100));
  RewardObject currency(Entry<CurrencyReward>(7));
  RewardObject chest(Entry<ChestReward>(50));
  RewardObject stat(StatEntry(300, 1, "Level up"));

  // Names come from the looked-up content, except for the stat, which shows the text stored in the
  // entry itself. These reads also fill the caches that the renaming below depends on.
  EXPECT_EQ(currency.DisplayName(), "Gold");
  EXPECT_EQ(item.DisplayName(), "Sword");
  EXPECT_EQ(random.DisplayName(), "Mystery Box");
  EXPECT_EQ(chest.DisplayName(), "Wooden Chest");
  EXPECT_EQ(stat.DisplayName(), "Level up");

  // Item names are read every time; currency and chest names are kept.
  ItemAsset::Ins()->Find(100)->name = "Great Sword";
  GameDefinitionAsset::Ins()->FindCurrency(7)->name = "Old Gold";
  EXPECT_EQ(item.DisplayName(), "Great Sword");
  EXPECT_EQ(currency.DisplayName(), "Gold");

  // Only a Specific item entry has a view, kept while it exists.
  UIItemDetail* view = item.Prefab();
  ASSERT_NE(view, nullptr);
  // The cast is valid because the template registered in the set-up adds a PrizeView.
  EXPECT_EQ(static_cast<PrizeView*>(view)->shown, ItemAsset::Ins()->Find(100));
  EXPECT_EQ(item.Prefab(), view);
  EXPECT_EQ(random.Prefab(), nullptr);
  EXPECT_EQ(currency.Prefab(), nullptr);
  EXPECT_EQ(chest.Prefab(), nullptr);
  EXPECT_EQ(stat.Prefab(), nullptr);
  // The entry keeps a pointer to its view, so it has to notice that the object is gone and build
  // another instead of returning the dead one. The old pointer must not be used after this.
  platform::DestroyImmediate(view->gameObject());
  EXPECT_NE(item.Prefab(), nullptr) << "a destroyed view is made again";
}

// No content has the id 999, so each kind of lookup fails once. Missing content has to look empty
// and must not log an error.
TEST_F(Rewards, EntriesOfMissingContentShowNothingAndRaiseNothing) {
  auto lostRandom = Entry<ItemReward>(999);
  lostRandom->type = ItemRewardType::Random;
  const std::vector<RewardObject> lost{RewardObject(Entry<CurrencyReward>(999)), RewardObject(Entry<ItemReward>(999)),
                                       RewardObject(lostRandom), RewardObject(Entry<ChestReward>(999)),
                                       RewardObject(StatEntry(999, 3))};
  for (const auto& entry : lost) {
    SCOPED_TRACE(static_cast<int>(entry.type));
    EXPECT_FALSE(entry.Icon());
    EXPECT_EQ(entry.Prefab(), nullptr);
    EXPECT_EQ(entry.DisplayName(), "");
  }

  // A kept empty name stays empty once the currency appears.
  auto late = std::make_shared<CurrencyDefinition>("Late");
  late->id = 999;
  GameDefinitionAsset::Ins()->currencies.push_back(late);
  // The loop above already asked this entry for its name and the empty answer was kept, unlike a
  // missed icon, which is looked up again. A new entry for the same id finds the currency.
  EXPECT_EQ(lost[0].DisplayName(), "");
  EXPECT_EQ(RewardObject(Entry<CurrencyReward>(999)).DisplayName(), "Late");
  EXPECT_TRUE(log_.errors().empty());
}

// Each call to RandomAbilityAdd is an independent draw against the entry's probability, so the
// results are checked as counts over 1000 calls.
TEST_F(Rewards, ItemEntriesAreGivenByTheirProbability) {
  platform::Random::InitState(3);
  struct Case {
    float probability;
    int minGiven, maxGiven;
  };
  // At 0.5 the expected count is 500 with a standard deviation of about 16, so the limits of 400
  // and 600 lie some six deviations away. Probability 0 must never give, while 1 is allowed up to
  // five misses.
  for (const Case c : {Case{0.0f, 0, 0}, Case{0.5f, 400, 600}, Case{1.0f, 995, 1000}}) {
    ItemReward entry;
    entry.probability = c.probability;
    int given = 0;
    for (int i = 0; i < 1000; ++i) given += entry.RandomAbilityAdd() ? 1 : 0;
    EXPECT_GE(given, c.minGiven) << c.probability;
    EXPECT_LE(given, c.maxGiven) << c.probability;
  }
}

// An untouched entry names no content, shown by the id -1, and would be given once with full
// probability.
TEST_F(Rewards, DefaultsOfEntries) {
  ItemReward item;
  EXPECT_EQ(item.contentId, -1);
  EXPECT_EQ(item.amount, Range(1, 1));
  EXPECT_FALSE(item.useRange);
  EXPECT_FALSE(item.icon);
  EXPECT_EQ(item.type, ItemRewardType::Specific);
  EXPECT_EQ(item.definitionId, -1);
  EXPECT_TRUE(item.stats.empty());
  EXPECT_FLOAT_EQ(item.probability, 1.0f);
  EXPECT_FALSE(ChestReward().useKey);
  EXPECT_EQ(StatReward().applyType, ApplyType::Override);
  EXPECT_EQ(StatReward().value, 0);

  PointReward point;
  EXPECT_EQ(point.point, 10);
  ASSERT_NE(point.reward, nullptr);
  // The default bundle has id 0, in contrast to the named form, which draws a random one.
  EXPECT_EQ(point.reward->id, 0);
  InviteReward invite;
  EXPECT_EQ(invite.require, 0);
  ASSERT_NE(invite.rewardDetail, nullptr);
}

// Copying keeps the configured fields and leaves the lookup results behind, so a copy never shows
// a name that was resolved for its source.
TEST_F(Rewards, CopiesKeepEveryFieldAndStartWithoutCaches) {
  // Apart from the type, every value set here differs from its default, so a field the copy left
  // out would be noticed.
  auto item = Entry<ItemReward>(100, Range(2, 4));
  item->type = ItemRewardType::Specific;
  item->definitionId = 1;
  item->useRange = true;
  item->icon = SpriteRef("own");
  item->stats = {DistinctStat(11, 3)};
  item->probability = 0.25f;
  auto copy = CloneOf(*item);
  EXPECT_EQ(copy->contentId, 100);
  EXPECT_EQ(copy->amount, Range(2, 4));
  EXPECT_TRUE(copy->useRange);
  EXPECT_EQ(copy->icon.name, "own");
  EXPECT_EQ(copy->definitionId, 1);
  ASSERT_EQ(copy->stats.size(), 1u);
  EXPECT_EQ(copy->stats[0].id, 11);
  EXPECT_EQ(copy->stats[0].value, 3);
  EXPECT_FLOAT_EQ(copy->probability, 0.25f);

  auto stat = StatEntry(300, 9, "Lv");
  stat->applyType = ApplyType::Addition;
  auto statCopy = CloneOf(*stat);
  EXPECT_EQ(statCopy->value, 9);
  EXPECT_EQ(statCopy->displayName, "Lv");
  EXPECT_EQ(statCopy->applyType, ApplyType::Addition);

  // The cache is not copied: a copy of a currency entry looks its name up for itself.
  auto gold = Entry<CurrencyReward>(7);
  // This read has to come before the renaming, as it fills the cache. Without it, the original
  // would also answer with the new name.
  EXPECT_EQ(gold->DisplayName(), "Gold");
  GameDefinitionAsset::Ins()->FindCurrency(7)->name = "Renamed";
  EXPECT_EQ(CurrencyReward(*gold).DisplayName(), "Renamed");
  EXPECT_EQ(gold->DisplayName(), "Gold");
}

// The clone gets a bundle of its own. Sharing it would let a change to one milestone's reward
// alter the other.
TEST_F(Rewards, PointRewardCloneCopiesTheBundleWithAFreshId) {
  PointReward milestone;
  milestone.point = 40;
  // Replaces the default bundle by the named form, so the source has a drawn id for the clone's to
  // be compared with.
  milestone.reward = std::make_shared<RewardDetail>("");
  milestone.reward->currencies.push_back(Entry<CurrencyReward>(7, Range(50, 50)));
  milestone.reward->stats.push_back(StatEntry(300, 1));

  auto copy = milestone.Clone();
  EXPECT_EQ(copy->point, 40);
  ASSERT_NE(copy->reward, milestone.reward);
  EXPECT_NE(copy->reward->id, milestone.reward->id);
  ASSERT_EQ(copy->reward->currencies.size(), 1u);
  EXPECT_EQ(copy->reward->currencies[0]->contentId, 7);
  EXPECT_EQ(copy->reward->currencies[0]->amount, Range(50, 50));
  EXPECT_EQ(copy->reward->stats.size(), 1u);
}

// Writes one entry of each kind to JSON and reads it back into an empty bundle.
TEST_F(Rewards, BundlesReadBackFromTheirJsonForm) {
  RewardDetail bundle("quest reward");
  bundle.chests.push_back(Entry<ChestReward>(50));
  bundle.chests[0]->useKey = true;
  bundle.currencies.push_back(Entry<CurrencyReward>(7, Range(10, 20)));
  bundle.items.push_back(Entry<ItemReward>(900));
  bundle.items[0]->type = ItemRewardType::Random;
  bundle.stats.push_back(StatEntry(300, 5, "Lv"));

  const nlohmann::json j = bundle;
  RewardDetail back;
  from_json(j, back);
  EXPECT_EQ(back.id, bundle.id);
  EXPECT_EQ(back.name, "quest reward");
  // Serializing the result again and comparing the two JSON values covers every written field
  // without listing them.
  EXPECT_EQ(nlohmann::json(back), j);
  // The flat list is first read after loading, so it is built from the entries that came out of
  // the JSON.
  EXPECT_EQ(Types(back.rewards()), (std::vector<RewardType>{RewardType::Chest, RewardType::Currency,
                                                            RewardType::Item, RewardType::Stat}));
}

// Starts with valid data and then replaces it with a broken version, to show that a failed reload
// does not keep the old rewards.
TEST_F(Rewards, TheRewardAssetReadsInviteRewardsOrStaysEmpty) {
  WriteAsset("RewardAsset", R"({"testInviteReward": true, "inviteRewards": [
    {"require": 3, "rewardDetail": {"id": 4, "name": "", "currencies": [{"contentId": 7, "amount": {"min": 5, "max": 5}}]}}]})");
  auto* asset = RewardAsset::Ins();
  EXPECT_TRUE(asset->testInviteReward);
  ASSERT_EQ(asset->inviteRewards.size(), 1u);
  EXPECT_EQ(asset->inviteRewards[0]->require, 3);
  ASSERT_EQ(asset->inviteRewards[0]->rewardDetail->currencies.size(), 1u);
  // The amount runs from 5 to 5, so the random draw can give nothing else.
  EXPECT_EQ(asset->inviteRewards[0]->rewardDetail->rewards()[0]->Amount(), 5);
  EXPECT_TRUE(log_.errors().empty());

  WriteAsset("RewardAsset", R"({"inviteRewards": [
    {"require": 3, "rewardDetail": {"currencies": [{"contentId": 7, "amount": {"min": "five", "max": 5}}]}}]})");
  // The asset is already loaded, so the rewritten JSON takes effect only through an explicit
  // reload. Afterwards the test fetches the asset again through Ins instead of using the earlier
  // pointer.
  RewardAsset::Reload();
  EXPECT_TRUE(RewardAsset::Ins()->inviteRewards.empty());
  // The logged path leads through every nested list and object down to the field min, where the
  // word five stands in place of a number.
  EXPECT_TRUE(log_.Contains("RewardAsset: inviteRewards[0].rewardDetail.currencies[0].amount.min"));
}

}  // namespace
}  // namespace definitions_test
