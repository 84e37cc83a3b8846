/*
 * Exercises the item definitions: loading and indexing items by kind, building item details and
 * their views, weighted random tables, and stat and enum filters. The Items fixture writes the
 * enum and item JSON in SetUp, so a test's first ItemAsset::Ins() loads that data. Random tables
 * additionally read the player's inventory, which is why the draws that reach items first call
 * HoldNothing and then Own. The filter and weight tests need no asset and work on records built in
 * place.
 */
#include "definitions/ItemAsset.h"

#include <gtest/gtest.h>

#include <map>

#include "core/util/InvalidCastException.h"
#include "platform/ObjectTemplate.h"
#include "definitions/WeightedDraw.h"
#include "platform/Random.h"
#include "player/UserInventory.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {

using namespace zelko;

// The data holds the awkward cases the tests rely on. Item 101 names kind 77, which does not
// exist; item id 100 and kind id 2 each occur twice. Among the tables, 901 leads to 900, 902 names
// the unknown item 555, 904 and 905 lead to each other, and 906 leads to the unknown table 999. In
// a table entry, type 1 makes contentId a table id instead of an item id.
const char* kItems = R"({
  "definitions": [
    {"id": 1, "name": "Weapon", "init": 2, "capacity": 9,
     "stats": [{"id": 11, "name": "Power", "initValue": {"m_Type": 0, "m_IntValue": 5}, "distinct": true},
               {"id": 12, "name": "Speed", "type": 1, "initValue": {"m_Type": 1, "m_IntValue": 1069547520}}],
     "attributes": [{"id": 21, "name": "Title", "initValue": {"type": 0, "text": "Blade"}}],
     "refs": [{"id": 31, "name": "Gem", "itemDefinitionId": 2}],
     "assetRefs": [{"id": 41, "name": "Model", "type": 1}],
     "enums": [{"id": 51, "name": "Element", "definitionId": 5}]},
    {"id": 2, "name": "Gem", "unlockedByProgress": true},
    {"id": 2, "name": "GemTwin"},
    {"id": 3, "name": "Card", "uiPrefab": "Views/Card"},
    {"id": 4, "name": "Broken", "uiPrefab": "Views/Missing"}
  ],
  "items": [
    {"id": 100, "name": "Sword", "definitionId": 1},
    {"id": 101, "name": "Orphan", "definitionId": 77},
    {"id": 102, "name": "Ruby", "definitionId": 2, "unlockContentId": 5},
    {"id": 103, "name": "Axe", "definitionId": 1},
    {"id": 100, "name": "SwordAgain", "definitionId": 1},
    {"id": 104, "name": "Ace", "definitionId": 3},
    {"id": 105, "name": "Joker", "definitionId": 4}
  ],
  "itemRandoms": [
    {"id": 900, "name": "Chest", "randoms": [
      {"contentId": 100, "weight": 300}, {"contentId": 103, "weight": 100}, {"contentId": 102, "weight": 50}]},
    {"id": 901, "name": "Nested", "randoms": [{"type": 1, "contentId": 900, "weight": 10}]},
    {"id": 902, "name": "Empty", "randoms": [{"contentId": 555}]},
    {"id": 903, "name": "ToEmpty", "randoms": [{"type": 1, "contentId": 902}]},
    {"id": 904, "name": "Loop", "randoms": [{"type": 1, "contentId": 905}]},
    {"id": 905, "name": "LoopBack", "randoms": [{"type": 1, "contentId": 904}]},
    {"id": 906, "name": "Dangling", "randoms": [{"type": 1, "contentId": 999}]}
  ]
})";

class Items : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    // Kind 1's "Element" property refers to enum 5, so that enum must exist for an item detail to
    // start with its first string, "fire".
    WriteAsset("GameDefinitionAsset", R"({"enums":[{"id":5,"name":"Element","stringList":["fire","ice"]}]})");
    WriteAsset("ItemAsset", std::string(kItems));
  }
  // The player holds only what a test gives: the inventory's starting items are taken away.
  void HoldNothing() {
    // copy_file without options throws when the target exists, so HoldNothing can run only once
    // per test directory. The files are in place before the first access to UserInventory.
    std::filesystem::copy_file(old_root_ / "BuildSettings.json", dir_.path() / "BuildSettings.json");
    WriteAsset("GlobalConfig", "{}");
    WriteAsset("Profiles", R"({"profiles": []})");
    UserInventory::Ins()->items.Clear();
  }
  // Writing by id replaces an earlier entry, so a second Own for the same item can turn a locked
  // one into an unlocked one.
  static void Own(int32_t itemId, bool locked = false) {
    auto item = std::make_shared<Item>();
    item->id = itemId;
    item->locked = locked;
    UserInventory::Ins()->items[itemId] = item;
  }
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<ItemDetail>>& list) {
    std::vector<std::string> out;
    for (const auto& i : list) out.push_back(i->name);
    return out;
  }
};

// Duplicates resolve differently by route: the list scan gives the first item 100, the map the
// last. For kind id 2 the first definition wins, and the second can still be reached by its name.
// Dropping the orphan is silent, as the empty error list shows.
TEST_F(Items, InitDropsItemsOfMissingKindsAndMapsTheRest) {
  auto* asset = ItemAsset::Ins();
  EXPECT_EQ(Names(asset->items), (std::vector<std::string>{"Sword", "Ruby", "Axe", "SwordAgain", "Ace", "Joker"}));
  EXPECT_EQ(asset->Find(101), nullptr);
  EXPECT_EQ(asset->Find(100)->name, "Sword") << "Find scans the list: the first wins";
  EXPECT_EQ(asset->itemMap.at(100)->name, "SwordAgain") << "the map keeps the later one";
  EXPECT_EQ(asset->FindDefinition(2)->name, "Gem");
  EXPECT_EQ(asset->FindDefinition("GemTwin")->id, 2);
  EXPECT_EQ(asset->FindDefinition("None"), nullptr);
  EXPECT_EQ(asset->FindRandomDetail(901)->name, "Nested");
  EXPECT_EQ(asset->FindRandomDetail(1), nullptr);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Items, FindByDefinitionGivesCopiesInItemOrder) {
  auto* asset = ItemAsset::Ins();
  auto weapons = asset->FindByDefinition(1);
  EXPECT_EQ(Names(weapons), (std::vector<std::string>{"Sword", "Axe", "SwordAgain"}));
  weapons.clear();
  EXPECT_EQ(asset->FindByDefinition(1).size(), 3u) << "the returned list is a copy";
  // The predicate narrows the kind's items further: of the three weapons only "Axe" has a
  // three-letter name.
  EXPECT_EQ(Names(asset->FindByDefinition("Weapon", [](const auto& i) { return i->name.size() == 3; })),
            (std::vector<std::string>{"Axe"}));
  // The typed null pointer selects the overload taking a definition, which answers with an empty
  // list, as does an unknown id.
  EXPECT_TRUE(asset->FindByDefinition(std::shared_ptr<ItemDefinition>()).empty());
  EXPECT_TRUE(asset->FindByDefinition(77).empty());
  // Ruby's definitionId is 2, which GemTwin shares, yet the twin gets no items: a lookup by
  // definition object tells two kinds with the same id apart.
  EXPECT_TRUE(asset->FindByDefinition(asset->FindDefinition("GemTwin")).empty());
}

// The constructor copies the kind's name and amounts and turns each stat, attribute, reference,
// asset reference and enum definition into a detail carrying the same id, filled with its initial
// value. What the kind cannot supply stays at -1, such as the referenced item and the unlock
// content.
TEST_F(Items, DetailMadeFromAKindHasOneDetailPerProperty) {
  auto kind = ItemAsset::Ins()->FindDefinition(1);
  const ItemDetail item(*kind);
  EXPECT_EQ(item.name, "Weapon");
  EXPECT_EQ(item.definitionId, 1);
  EXPECT_EQ(item.initAmount, 2);
  EXPECT_EQ(item.capacity, 9);
  EXPECT_TRUE(item.active);
  EXPECT_EQ(item.unlockContentId, -1);
  ASSERT_EQ(item.stats.size(), 2u);
  EXPECT_EQ(item.Stat(11)->value, StatValue(5));
  EXPECT_TRUE(item.Stat(11)->distinct);
  // With m_Type 1 the stored integer is read as the bit pattern of a float: 1069547520 is
  // 0x3FC00000, which is 1.5f. Converting the number instead would give over a billion.
  EXPECT_EQ(item.Stat(*kind->FindStat("Speed"))->value, StatValue(1.5f));
  EXPECT_EQ(static_cast<std::string>(item.Attr(21)->value), "Blade");
  EXPECT_EQ(item.Reference(31)->itemDefinitionId, 2);
  EXPECT_EQ(item.Reference(31)->referenceId, -1);
  EXPECT_EQ(item.AssetReference(41)->type, AssetType::Prefab);
  EXPECT_EQ(item.EnumDetail(51)->name, "fire");
  EXPECT_EQ(item.Stat(99), nullptr);
  // The kind is found again through the asset, so the very same object comes back and not a copy.
  EXPECT_EQ(item.Definition(), kind);
  EXPECT_EQ(item.ToString(), "Weapon");
}

// Details are added and removed by passing the property's definition, not the detail. The
// definition need not belong to the item's kind: "Luck" is made here and never added to kind 1.
TEST_F(Items, PropertyDetailsFollowEditsOfTheKind) {
  auto kind = ItemAsset::Ins()->FindDefinition(1);
  ItemDetail item(*kind);
  StatDefinition luck("Luck");
  item.AddStat(luck);
  EXPECT_NE(item.Stat(luck), nullptr);
  item.RemoveStat(luck);
  EXPECT_EQ(item.Stat(luck), nullptr);
  item.RemoveAttr(*kind->FindAttribute("Title"));
  EXPECT_TRUE(item.attributes.empty());
  item.RemoveRef(*kind->FindRef("Gem"));
  item.RemoveEnum(*kind->FindEnum("Element"));
  item.RemoveAssetReference(*kind->assetRefs[0]);
  EXPECT_TRUE(item.refs.empty());
  EXPECT_TRUE(item.enums.empty());
  EXPECT_TRUE(item.assetReferences.empty());
}

// Two conditions apply: the kind must be marked unlockedByProgress, and content must exist for the
// id. Sword fails the first; Ruby passes it but has id 5 without content.
TEST_F(Items, UnlockContentOnlyForKindsUnlockedByProgress) {
  auto* asset = ItemAsset::Ins();
  auto sword = asset->Find(100);
  EXPECT_EQ(sword->UnlockContent(), nullptr);
  auto ruby = asset->Find(102);
  EXPECT_EQ(ruby->UnlockContent(), nullptr) << "no unlock content is defined yet";

  auto content = std::make_shared<UnlockContentDetail>("OpenRuby");
  // The setter updates the id together with the content, and passing null puts the id back to -1,
  // so the two cannot drift apart through this call.
  ruby->SetUnlockContent(content);
  EXPECT_EQ(ruby->unlockContentId, content->id);
  EXPECT_EQ(ruby->UnlockContent(), content);
  ruby->SetUnlockContent(nullptr);
  EXPECT_EQ(ruby->unlockContentId, -1);

  EXPECT_TRUE(asset->FindByUnlockCondition(std::make_shared<UnlockConditionDetail>("c")).empty());
  EXPECT_TRUE(asset->FindByUnlockCondition(nullptr).empty());
}

struct CardView : UIItemDetail {
  std::shared_ptr<ItemDetail> shown;
  void SetItemDetail(std::shared_ptr<ItemDetail> item) override { shown = std::move(item); }
  PLATFORM_CLONE_BY_COPY(CardView)
};

// Registers a template under the path that kind "Card" names, and leaves "Views/Missing"
// unregistered for the failing case. The registration does not belong to the fixture object, so
// TearDown must remove it or later tests would find it. TearDown undoes the steps of SetUp in
// reverse order.
class ItemViews : public Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    platform::ObjectTemplates::Register("Views/Card", [](platform::GameObject* root) { root->AddComponent<CardView>(); });
  }
  void TearDown() override {
    platform::ObjectTemplates::Unregister("Views/Card");
    Items::TearDown();
  }
};

TEST_F(ItemViews, OneViewPerItemFromItsKindsTemplate) {
  auto ace = ItemAsset::Ins()->Find(104);
  UIItemDetail* view = ace->UIPrefab();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->name(), "Ace");
  ASSERT_NE(view->gameObject()->parent(), nullptr);
  EXPECT_EQ(view->gameObject()->parent()->name(), "UI Item Prefabs");
  // The cast is valid because the template registered in SetUp adds a CardView.
  EXPECT_EQ(static_cast<CardView*>(view)->shown, ace);
  EXPECT_EQ(ace->UIPrefab(), view) << "the same view while it exists";

  // Once the view's object is destroyed, the item must notice that its remembered view is gone and
  // build another, placed in the same container as before.
  platform::DestroyImmediate(view->gameObject());
  UIItemDetail* again = ace->UIPrefab();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, view);
  EXPECT_EQ(platform::GameObject::Find("UI Item Prefabs"), again->gameObject()->parent()) << "one shared container";
  EXPECT_TRUE(log_.errors().empty());
}

// A kind without a template is a normal case and stays silent. A kind that names a template nobody
// registered is a data error, so it is logged with the path and the item's name. Both return null.
TEST_F(ItemViews, NoViewWithoutAUsableTemplate) {
  EXPECT_EQ(ItemAsset::Ins()->Find(102)->UIPrefab(), nullptr) << "the kind has no template";
  EXPECT_TRUE(log_.errors().empty());
  EXPECT_EQ(ItemAsset::Ins()->Find(105)->UIPrefab(), nullptr);
  EXPECT_TRUE(log_.Contains("the view template \"Views/Missing\" of \"Joker\" does not exist"));
}

TEST_F(Items, EditingHelpers) {
  auto* asset = ItemAsset::Ins();
  // Kind 1 owns Sword, Axe and SwordAgain, and all three go. Clear then has to empty the per-kind
  // map along with the list, or lookups by kind would still return removed items.
  asset->RemoveItemByDefinition(asset->FindDefinition(1));
  EXPECT_EQ(Names(asset->items), (std::vector<std::string>{"Ruby", "Ace", "Joker"}));
  asset->Clear();
  EXPECT_TRUE(asset->items.empty());
  EXPECT_EQ(asset->definitionItemsMap.size(), 0u);
}

// ---- random tables ----

std::shared_ptr<RandomContentDetail> Entry(int32_t contentId, int32_t weight) {
  auto e = std::make_shared<RandomContentDetail>();
  e->contentId = contentId;
  e->weight = weight;
  return e;
}

TEST(RandomWalk, CumulativeWeightBoundaries) {
  // Sorted ascending: the 100 entry is walked first.
  const auto light = Entry(1, 100);
  const auto heavy = Entry(2, 300);
  const std::vector<std::shared_ptr<RandomContentDetail>> sorted{light, heavy};
  struct Case {
    float r;
    std::shared_ptr<RandomContentDetail> picked;
  };
  // The running total is 100 after the light entry and 400 after the heavy one, and an entry wins
  // when r is below it. So 99.99 picks light, while 100 is not below 100 and moves on to heavy. An
  // r of 400 passes every entry and falls back to light.
  const Case cases[] = {
      {0.0f, light}, {99.99f, light}, {100.0f, heavy}, {250.0f, heavy}, {399.9f, heavy}, {400.0f, light},
  };
  for (const auto& c : cases) EXPECT_EQ(RandomDetail::PickWeighted(sorted, c.r), c.picked) << "r = " << c.r;
  EXPECT_EQ(RandomDetail::PickWeighted({}, 1.0f), nullptr);
}

// Weights 0, 1000 and 1000: the empty one is walked first but never wins, not even when r is the total.
TEST(RandomWalk, AnEntryWithoutWeightNeverWins) {
  const auto none = Entry(1, 0);
  const auto a = Entry(2, 1000);
  const auto b = Entry(3, 1000);
  const std::vector<std::shared_ptr<RandomContentDetail>> sorted{none, a, b};
  struct Case {
    float r;
    std::shared_ptr<RandomContentDetail> picked;
  };
  // The running totals are 0, 1000 and 2000. An r of 0 is not below 0, so the empty entry is
  // passed over; 1000 moves on to b; 2000 passes all of them and falls back to a, the first entry
  // with a weight, not the first in the list.
  const Case cases[] = {{0.0f, a}, {999.9f, a}, {1000.0f, b}, {1999.9f, b}, {2000.0f, a}};
  for (const auto& c : cases) EXPECT_EQ(RandomDetail::PickWeighted(sorted, c.r), c.picked) << "r = " << c.r;
  // A negative weight counts as no weight, so this list has no possible winner, not even through
  // the fallback.
  EXPECT_EQ(RandomDetail::PickWeighted({none, Entry(4, -5)}, 0.0f), nullptr) << "nothing has a weight";

  // Drawn many times, with r landing on the total now and then.
  std::vector<std::shared_ptr<RandomContentDetail>> candidates{b, none, a};
  // The fixed seed makes the 5000 draws repeatable.
  platform::Random::InitState(9);
  for (int i = 0; i < 5000; ++i) EXPECT_NE(zelko::weighted_draw::Draw(candidates, [](const auto& e) { return e->weight; }), none);
}

TEST_F(Items, DrawConsidersOnlyItemsHeldUnlocked) {
  HoldNothing();
  auto table = ItemAsset::Ins()->FindRandomDetail(900);
  EXPECT_EQ(table->DoRandom(), nullptr) << "nothing is held";

  Own(100);
  // A locked item is no candidate, so Sword is the only one left and must win all 50 draws.
  Own(103, /*locked=*/true);
  platform::Random::InitState(3);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(table->DoRandom()->contentId, 100);

  // Replaces the locked Axe by an unlocked one, so that all three entries of table 900 take part.
  Own(103);
  Own(102);
  std::map<int32_t, int> seen;
  // With weights 300, 100 and 50 out of 450, 900 draws give about 600, 200 and 100. Only the order
  // of the counts is checked, which leaves room for chance.
  for (int i = 0; i < 900; ++i) ++seen[table->DoRandom()->contentId];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(seen[100], seen[103]);
  EXPECT_GT(seen[103], seen[102]);
}

TEST_F(Items, SubTablesAreDrawnFromInTurn) {
  HoldNothing();
  auto* asset = ItemAsset::Ins();
  Own(103);
  // The draw goes from table 901 into 900 and returns the entry reached there, so contentId is the
  // item 103 and not the sub-table's id 900. Axe is the only item held, which makes the result
  // certain.
  EXPECT_EQ(asset->FindRandomDetail(901)->DoRandom()->contentId, 103);
  EXPECT_EQ(asset->FindRandomDetail(903)->DoRandom(), nullptr) << "a sub-table without candidates gives none";
  EXPECT_TRUE(log_.errors().empty());
}

// Table 904 leads to 905 and back again, so the draw must detect the cycle or it would not end.
// Table 906 leads to an id without a table. No item entry is reached on either path, so the
// inventory does not matter.
TEST_F(Items, BrokenSubTablesGiveNoneAndAreLogged) {
  auto* asset = ItemAsset::Ins();
  EXPECT_EQ(asset->FindRandomDetail(904)->DoRandom(), nullptr);
  EXPECT_TRUE(log_.Contains("contains itself"));
  EXPECT_EQ(asset->FindRandomDetail(906)->DoRandom(), nullptr);
  EXPECT_TRUE(log_.Contains("the table 999"));
}

TEST(RandomTable, HugeWeightsDoNotOverflowTheTotal) {
  test_support::LogCapture log;
  // This test has no fixture, so it resets before and after: assets loaded by other tests must not
  // be reused here, nor the one loaded here be left behind.
  platform::Application::Reset();
  RandomDetail table("Big");
  EXPECT_EQ(table.displayName, "Big");
  // Three weights of 2,000,000,000 sum to 6,000,000,000, and two of them already exceed the int32
  // limit of 2,147,483,647, so the total needs a wider type. Sub-table entries are used because
  // they are candidates without any item being held.
  for (int i = 0; i < 3; ++i) {
    auto e = Entry(900 + i, 2000000000);
    e->type = RandomContentType::SubRandom;
    table.randoms.push_back(e);
  }
  // Every candidate names a table that is missing: the draw ends with none, without overflow.
  EXPECT_EQ(table.DoRandom(), nullptr);
  platform::Application::Reset();
}

TEST_F(Items, EntryItemIsTheNamedItem) {
  RandomContentDetail entry;
  entry.contentId = 103;
  EXPECT_EQ(entry.Item()->name, "Axe");
  entry.contentId = 5;
  EXPECT_EQ(entry.Item(), nullptr);
}

// ---- filters ----

TEST(ItemFilters, StatComparisons) {
  // The stat is the left operand and the filter's value the right one: LessThan with filter 5
  // passes a stat of 4 but not one of 5.
  struct Case {
    CompareFunc func;
    int32_t filter;
    int32_t stat;
    bool passes;
  };
  const Case cases[] = {
      {CompareFunc::None, 1, 9, true},           {CompareFunc::LessThan, 5, 4, true},
      {CompareFunc::LessThan, 5, 5, false},      {CompareFunc::LessOrEqual, 5, 5, true},
      {CompareFunc::Equal, 5, 5, true},          {CompareFunc::Equal, 5, 6, false},
      {CompareFunc::GreaterOrEqual, 5, 4, false}, {CompareFunc::GreaterOrEqual, 5, 5, true},
      {CompareFunc::Greater, 5, 6, true},        {CompareFunc::NotEqual, 5, 5, false},
      {CompareFunc::NotEqual, 5, 6, true},
  };
  for (const auto& c : cases) {
    StatFilter filter("Power");
    filter.type = c.func;
    filter.value = c.filter;
    StatDetail stat("Power");
    stat.value = c.stat;
    EXPECT_EQ(filter.Satify(stat), c.passes) << static_cast<int>(c.func) << " " << c.filter << " " << c.stat;
  }
}

// Ordering functions read the stat as an integer, so a float stat throws instead of being rounded.
// Equality compares the values as they are and therefore also works for floats.
TEST(ItemFilters, OrderingAFloatStatIsACastError) {
  StatFilter filter("Speed");
  filter.type = CompareFunc::Greater;
  StatDetail stat("Speed");
  stat.value = 1.5f;
  EXPECT_THROW(filter.Satify(stat), InvalidCastException);
  filter.type = CompareFunc::Equal;
  filter.value = 1.5f;
  EXPECT_TRUE(filter.Satify(stat));
}

TEST(ItemFilters, MapsFollowTheLists) {
  ItemFilter f(7);
  EXPECT_EQ(f.itemDefininitionId, 7);
  auto a = std::make_shared<StatFilter>("Power");
  auto b = std::make_shared<StatFilter>("Power");
  f.AddStatFilter(a);
  f.AddStatFilter(b);
  EXPECT_EQ(f.GetStatFilter("Power"), b) << "a later filter of the same name takes the entry";
  std::shared_ptr<StatFilter> out;
  // A miss through TryGet returns false with a null result, whereas Get throws out_of_range for
  // the same name.
  EXPECT_FALSE(f.TryGetStatFilter("Luck", out));
  EXPECT_EQ(out, nullptr);
  EXPECT_THROW(f.GetStatFilter("Luck"), std::out_of_range);
  f.RemoveStatFilter("Luck");
  // Removal goes through the map, so it takes b, the filter the name currently leads to. The
  // earlier filter a stays in the list, but its name no longer finds it.
  f.RemoveStatFilter("Power");
  EXPECT_EQ(f.StatFilters(), (std::vector<std::shared_ptr<StatFilter>>{a}));
  EXPECT_FALSE(f.TryGetStatFilter("Power", out));

  // Enum filters are keyed by the property's id rather than its name. The filter takes that id and
  // the enum's definitionId from the property.
  EnumPropertyDefinition element("Element");
  element.definitionId = 5;
  auto e = std::make_shared<EnumFilter>(element);
  EXPECT_EQ(e->id, element.id);
  EXPECT_EQ(e->definitionId, 5);
  f.AddEnumFilter(e);
  std::shared_ptr<EnumFilter> found;
  EXPECT_TRUE(f.TryGetEnumFilter(element.id, found));
  EXPECT_EQ(found, e);
  EXPECT_EQ(f.GetEnumFilter(element.id), e);
  EXPECT_THROW(f.GetEnumFilter(element.id + 1), std::out_of_range);
  f.RemoveEnumFilter(element.id);
  EXPECT_TRUE(f.EnumFilters().empty());

  // The JSON holds just the lists, so the maps have to be filled after reading. The two filters
  // named "P" differ in type, which shows which one the map kept.
  const auto read = nlohmann::json::parse(
                        R"({"statFilters":[{"name":"P","type":3},{"name":"P","type":5}],
                            "enumFilters":[{"id":4,"value":"fire"}],"itemDefininitionId":3})")
                        .get<ItemFilter>();
  EXPECT_EQ(read.GetStatFilter("P")->type, CompareFunc::Greater) << "loading rebuilds the maps, later key wins";
  EXPECT_EQ(read.GetEnumFilter(4)->value, "fire");
  EXPECT_EQ(read.itemDefininitionId, 3);
}

TEST_F(Items, BadItemAssetIsLoggedAndEmpty) {
  // Replaces the file from SetUp before the asset is first loaded. The enum field m_Type is given
  // as text; the error carries the full path to it, and the valid definition "W" is dropped along
  // with the rest.
  WriteAsset("ItemAsset", std::string(R"({"definitions":[{"id":1,"name":"W"}],
      "items":[{"id":1,"definitionId":1,"stats":[{"id":1,"value":{"m_Type":"Float"}}]}]})"));
  auto* asset = ItemAsset::Ins();
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(asset->definitions.empty());
  EXPECT_TRUE(asset->items.empty());
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_EQ(log_.errors()[0].rfind("ItemAsset: items[0].stats[0].value.m_Type: ", 0), 0u) << log_.errors()[0];
}

TEST(ShippedContent, ItemAssetLoadsEmpty) {
  test_support::LogCapture log;
  platform::Application::Reset();
  platform::Resources::SetRoot({});
  auto* asset = ItemAsset::Ins();
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(log.errors().empty());
  EXPECT_TRUE(asset->items.empty());
  platform::Application::Reset();
}

}  // namespace definitions_test
