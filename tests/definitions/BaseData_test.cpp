/*
 * Exercises the record base class and the group asset built on it. The first tests cover how a
 * record gets its id, what a clone carries over and how a detail points back to its definition.
 * The group tests fill an asset's two lists, let Init build the lookup maps from them, and then
 * check that lookups, edits and JSON reading keep lists and maps in agreement. Small local record
 * types stand in for real content, so the expected ids can be read straight from each test.
 */
#include "core/util/BaseData.h"

#include <gtest/gtest.h>

#include "core/util/RecordJson.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/Currency.h"
#include "platform/Random.h"
#include "support/EngineFixture.h"

namespace definitions_test {

using zelko::BaseData;
using zelko::BaseDefinition;

TEST(BaseData, NamedRecordsDrawTheirIdOnce) {
  const BaseData empty;
  EXPECT_EQ(empty.id, 0);
  EXPECT_EQ(empty.name, "");

  // Fixes the random sequence that ids are drawn from, so the inequality at the end cannot fail by
  // chance on some runs.
  platform::Random::InitState(7);
  const BaseData a("Sword");
  const BaseData b("Shield");
  EXPECT_EQ(a.name, "Sword");
  EXPECT_EQ(a.ToString(), "Sword");
  EXPECT_GE(a.id, 0);
  // The largest 32-bit value, 2147483647, is itself outside the range of drawn ids.
  EXPECT_LE(a.id, 2147483646);
  EXPECT_NE(a.id, b.id);
}

TEST(BaseData, CloneKeepsTheClassAndFieldsWithAFreshId) {
  zelko::CurrencyDefinition gem("Gem");
  gem.type = zelko::CurrencyType::Soft;
  gem.maxValue = 500;
  gem.icon = zelko::SpriteRef("gem");
  std::shared_ptr<BaseData> copy = gem.Clone();
  // Clone hands back a base pointer, so only a cast at run time can show that the derived class
  // survived.
  auto typed = std::dynamic_pointer_cast<zelko::CurrencyDefinition>(copy);
  ASSERT_NE(typed, nullptr) << "Clone keeps the run-time class";
  EXPECT_NE(typed->id, gem.id);
  EXPECT_EQ(typed->name, "Gem");
  EXPECT_EQ(typed->type, zelko::CurrencyType::Soft);
  EXPECT_EQ(typed->maxValue, 500);
  EXPECT_EQ(typed->icon, gem.icon);

  const BaseData plain("x");
  auto plainCopy = zelko::CloneOf(plain);
  EXPECT_EQ(plainCopy->name, "x");
  EXPECT_NE(plainCopy->id, plain.id);
}

// A value-like record: copies keep every field.
struct Pair : zelko::Cloneable {
  int32_t left = 0;
  std::vector<std::string> words;
  std::string cache;  // not saved
  ZELKO_CLONE_VALUE(Pair)
  template <class V>
  void Fields(V& v) {
    // Fields is the list of what gets saved and copied. The member cache is not named here, which
    // is why a clone starts with it empty; a new member that must survive cloning has to be added
    // to this list.
    v("left", left);
    v("words", words);
  }
};
ZELKO_JSON(Pair)
ZELKO_JSON_DEFINE(Pair)

TEST(BaseData, CloneableCopiesSavedFieldsAndStartsCachesEmpty) {
  Pair p;
  p.left = 4;
  p.words = {"a", "b"};
  p.cache = "looked up";
  auto copy = zelko::CloneOf(p);
  EXPECT_EQ(copy->left, 4);
  EXPECT_EQ(copy->words, p.words);
  EXPECT_EQ(copy->cache, "");
  // Growing the copy's list would also change the source if the two shared storage.
  copy->words.push_back("c");
  EXPECT_EQ(p.words.size(), 2u) << "a deep copy";
}

TEST(BaseData, DetailMadeFromADefinition) {
  const zelko::CurrencyDefinition cash("Cash");
  const zelko::CurrencyDetail detail(cash);
  EXPECT_EQ(detail.name, "Cash");
  // The detail has an id of its own and refers to its definition through definitionId, so the two
  // ids must not be mixed up.
  EXPECT_EQ(detail.definitionId, cash.id);
  EXPECT_NE(detail.id, cash.id);
}

// ---- group assets ----

struct Entry : BaseData {
  int32_t groupId = 0;
  Entry() = default;
  // The id belongs to the base class, so it cannot appear in the initializer list and is assigned
  // in the body.
  Entry(int32_t id_, int32_t group) : groupId(group) { id = id_; }
  ZELKO_CLONE_DATA(Entry)
  template <class V>
  void Fields(V& v) {
    // Visits the base fields first, so id and name are read and written together with groupId.
    BaseData::Fields(v);
    v("groupId", groupId);
  }
};
ZELKO_JSON(Entry)
ZELKO_JSON_DEFINE(Entry)

struct GroupedEntries : zelko::BaseGroupAsset<GroupedEntries, Entry, BaseData> {
  // Supplies the key under which the asset files each record; it is matched against the ids in the
  // groups list.
  int32_t GetGroupId(const Entry& data) const override { return data.groupId; }
};

// Starts from the default constructor because the id has to be chosen by the test, while a named
// record would draw a random one.
std::shared_ptr<BaseData> Group(int32_t id) {
  auto g = std::make_shared<BaseData>();
  g->id = id;
  return g;
}

class GroupAsset : public test_support::EngineTest {
 protected:
  // Fills both lists before calling Init, since Init builds the maps from what the lists hold at
  // that moment. Each pair is a record id followed by its group id.
  void Fill(std::initializer_list<std::pair<int32_t, int32_t>> entries, std::initializer_list<int32_t> groupIds) {
    for (auto [id, group] : entries) asset.datas.push_back(std::make_shared<Entry>(id, group));
    for (int32_t g : groupIds) asset.groups.push_back(Group(g));
    asset.Init();
  }
  // Reduces a list of records to their ids in list order, so one comparison checks both membership
  // and order.
  static std::vector<int32_t> Ids(const std::vector<std::shared_ptr<Entry>>& list) {
    std::vector<int32_t> out;
    for (const auto& e : list) out.push_back(e->id);
    return out;
  }
  GroupedEntries asset;
};

TEST_F(GroupAsset, MapsRecordsByIdAndGroup) {
  Fill({{1, 10}, {2, 20}, {3, 10}}, {10, 20});
  EXPECT_EQ(asset.Find(2)->groupId, 20);
  EXPECT_EQ(asset.Find(9), nullptr);
  EXPECT_EQ(Ids(asset.FindByGroup(10)), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(asset.FindGroup(20)->id, 20);
  EXPECT_EQ(asset.FindGroup(30), nullptr);
}

TEST_F(GroupAsset, DuplicateIdsLaterRecordWinsInTheMap) {
  Fill({{1, 10}, {1, 20}}, {10, 20});
  // Both records stay in the list, but the map has one slot for id 1 and the second record, of
  // group 20, takes it. This differs from assets whose lookups return the first match.
  EXPECT_EQ(asset.Find(1)->groupId, 20);
  EXPECT_EQ(asset.datas.size(), 2u);
}

TEST_F(GroupAsset, TwoGroupsWithOneIdShareTheRecordsOnce) {
  Fill({{1, 10}, {2, 10}}, {10, 10});
  // Mapping the second group of id 10 must not append the records again, which would give 1, 2, 1,
  // 2.
  EXPECT_EQ(Ids(asset.FindByGroup(10)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(asset.FindGroup(10), asset.groups[0]);
}

TEST_F(GroupAsset, RecordOfAMissingGroupIsFoundByIdOnly) {
  Fill({{1, 99}}, {10});
  EXPECT_NE(asset.Find(1), nullptr);
  // Has to run before FindByGroup(99), because that lookup itself inserts the key.
  EXPECT_FALSE(asset.groupMap.Contains(99));
  EXPECT_TRUE(asset.FindByGroup(99).empty());
  EXPECT_TRUE(asset.groupMap.Contains(99)) << "the lookup leaves an empty entry";
  EXPECT_TRUE(asset.FindByGroup(10).empty());
}

TEST_F(GroupAsset, ReturnedListsAreCopies) {
  Fill({{1, 10}}, {10});
  auto byGroup = asset.FindByGroup(10);
  // Clearing the three returned lists must leave the asset's own lists and map untouched.
  byGroup.clear();
  auto datas = asset.Datas();
  datas.clear();
  auto groups = asset.Groups();
  groups.clear();
  EXPECT_EQ(asset.FindByGroup(10).size(), 1u);
  EXPECT_EQ(asset.datas.size(), 1u);
  EXPECT_EQ(asset.groups.size(), 1u);
}

TEST_F(GroupAsset, EditingKeepsListsAndMapsInStep) {
  Fill({{1, 10}, {2, 20}}, {10, 20});
  auto added = std::make_shared<Entry>(3, 10);
  asset.Add(added);
  EXPECT_EQ(asset.Find(3), added);
  EXPECT_EQ(Ids(asset.FindByGroup(10)), (std::vector<int32_t>{1, 3}));

  asset.Remove(asset.Find(1));
  EXPECT_EQ(asset.Find(1), nullptr);
  EXPECT_EQ(Ids(asset.datas), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Ids(asset.FindByGroup(10)), (std::vector<int32_t>{3}));

  asset.AddGroup(Group(30));
  EXPECT_FALSE(asset.groupMap.Contains(30)) << "a new group gets its entry at first use";
  // Removing a group also removes its records. Record 3 is the last one in group 10, so only
  // record 2 stays, and groups 20 and 30 remain.
  asset.RemoveGroup(10);
  EXPECT_EQ(asset.Find(3), nullptr);
  EXPECT_EQ(Ids(asset.datas), (std::vector<int32_t>{2}));
  EXPECT_EQ(asset.FindGroup(10), nullptr);
  EXPECT_EQ(asset.groups.size(), 2u);
}

TEST_F(GroupAsset, GroupMapKeepsTheOrderGroupsWereMapped) {
  // The ids are deliberately out of numeric order, so a map sorted by key would fail.
  Fill({}, {30, 10, 20});
  std::vector<int32_t> keys;
  for (const auto& [key, list] : asset.groupMap) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int32_t>{30, 10, 20}));
}

TEST_F(GroupAsset, ReadsItsListsAllOrNothing) {
  EXPECT_TRUE(asset.ReadGroups(nlohmann::json::parse(
      R"({"datas":[{"id":1,"name":"a","groupId":5}],"groups":[{"id":5,"name":"five"}]})")));
  // Init is not called here, so ReadGroups alone has to leave the maps usable.
  EXPECT_EQ(asset.FindByGroup(5).size(), 1u);
  nlohmann::json written;
  asset.WriteGroups(written);
  EXPECT_EQ(written["datas"][0]["groupId"], 5);

  GroupedEntries bad;
  // The datas list is valid and only the group's id has the wrong type, yet the records already
  // read must not be kept.
  EXPECT_FALSE(bad.ReadGroups(nlohmann::json::parse(R"({"datas":[{"id":1}],"groups":[{"id":"x"}]})")));
  EXPECT_TRUE(bad.datas.empty());
  EXPECT_TRUE(log_.Contains("GroupedEntries: groups[0].id:")) << log_.errors().front();
}

}  // namespace definitions_test
