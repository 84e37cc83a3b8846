/*
 * Checks a container that keeps one ordered list of records and an index from group id to the
 * records of that group. A small subclass supplies the group key and turns the lists into plain
 * ids for comparison. The index, groupMap, is derived from the public lists datas and groups, so a
 * direct write to these has to be followed by Init. The container's own methods and from_json are
 * expected to keep order and index in step by themselves.
 */
#include "player/BaseGroupData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/RecordJson.h"
#include "support/EngineFixture.h"

namespace player_test {
namespace {

struct Card : zelko::BaseData {
  int32_t deck = 0;
  Card() = default;
  Card(int32_t id_, int32_t deck_) : deck(deck_) { id = id_; }
  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("deck", deck);
  }
};
ZELKO_JSON(Card)
ZELKO_JSON_DEFINE(Card)

struct Deck : zelko::BaseData {
  Deck() = default;
  explicit Deck(int32_t id_) { id = id_; }
};

class Cards : public zelko::BaseGroupData<Card, Deck> {
 public:
  int32_t GetGroupId(const Card& card) const override { return card.deck; }

  std::vector<int32_t> Order() const {
    std::vector<int32_t> out;
    for (const auto& c : datas) out.push_back(c->id);
    return out;
  }
  std::vector<int32_t> InDeck(int32_t id) {
    std::vector<int32_t> out;
    for (const auto& c : FindByGroup(id)) out.push_back(c->id);
    return out;
  }
  std::shared_ptr<Card> At(size_t i) const { return datas[i]; }
};

using Ids = std::vector<int32_t>;

class GroupData : public test_support::EngineTest {
 protected:
  // Cards 1..5 in decks 1, 2, 1, 3, 2; decks 1 and 2 are listed, deck 3 is not.
  void SetUp() override {
    EngineTest::SetUp();
    Fill();
  }
  // Replaces both lists with new objects before Init, so a test can call it again to undo earlier
  // changes.
  void Fill() {
    cards.datas = {std::make_shared<Card>(1, 1), std::make_shared<Card>(2, 2), std::make_shared<Card>(3, 1),
                   std::make_shared<Card>(4, 3), std::make_shared<Card>(5, 2)};
    cards.groups = {std::make_shared<Deck>(1), std::make_shared<Deck>(2)};
    cards.Init();
  }
  Cards cards;
};

TEST_F(GroupData, InitSortsRecordsIntoTheListedGroups) {
  EXPECT_EQ(cards.InDeck(1), (Ids{1, 3}));
  EXPECT_EQ(cards.InDeck(2), (Ids{2, 5}));
  // Card 4 is in deck 3, which is not listed, so it is in datas but in no list. The size has to be
  // read before InDeck(3), which raises it from 2 to 3.
  EXPECT_EQ(cards.groupMap.size(), 2u) << "a group not listed has no list";
  EXPECT_TRUE(cards.InDeck(3).empty());
  EXPECT_EQ(cards.groupMap.size(), 3u) << "asking makes an empty list";

  // Two listed groups with one id: the records go to the first only.
  cards.groups.push_back(std::make_shared<Deck>(1));
  cards.Init();
  EXPECT_EQ(cards.InDeck(1), (Ids{1, 3}));

  auto copy = cards.FindByGroup(1);
  copy.clear();
  EXPECT_EQ(cards.InDeck(1), (Ids{1, 3})) << "FindByGroup gives a copy";
  auto datas = cards.Datas();
  datas.clear();
  EXPECT_EQ(cards.Order().size(), 5u);
  EXPECT_EQ(cards.Groups().size(), 3u);
}

TEST_F(GroupData, AddRemoveFindAndGroups) {
  cards.Add(std::make_shared<Card>(6, 1));
  EXPECT_EQ(cards.Order(), (Ids{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(cards.InDeck(1), (Ids{1, 3, 6}));
  EXPECT_EQ(cards.Find(6)->deck, 1);
  EXPECT_EQ(cards.Find(60), nullptr);

  cards.Remove(cards.Find(3));
  EXPECT_EQ(cards.Order(), (Ids{1, 2, 4, 5, 6}));
  EXPECT_EQ(cards.InDeck(1), (Ids{1, 6}));
  cards.Add(nullptr);
  cards.Remove(nullptr);
  EXPECT_TRUE(log_.Contains("can not add a null record"));

  cards.AddGroup(std::make_shared<Deck>(3));
  EXPECT_EQ(cards.FindGroup(3)->id, 3);
  EXPECT_EQ(cards.FindGroup(9), nullptr);
  // Cards 2 and 5 leave with their deck, so 1, 2, 4, 5, 6 becomes 1, 4, 6. Unlike FindByGroup,
  // groupMap.Find adds no list, so it can show that the index entry is gone too.
  cards.RemoveGroup(2);
  EXPECT_EQ(cards.Order(), (Ids{1, 4, 6}));
  EXPECT_EQ(cards.FindGroup(2), nullptr);
  EXPECT_EQ(cards.groupMap.Find(2), nullptr);
  cards.RemoveGroup(9);
  EXPECT_EQ(cards.Order(), (Ids{1, 4, 6}));
}

TEST_F(GroupData, DoSwapExchangesPlacesAndRebuildsTheLists) {
  struct Case {
    const char* what;
    size_t a, b;
    Ids order;
  };
  // For a at index 3 and b at index 1, a plain exchange would give 1, 4, 3, 2, 5. The expected 1,
  // 4, 3, 5, 2 comes from taking both out, which leaves 1, 3, 5, then putting card 2 at index 3
  // and card 4 at index 1.
  const std::vector<Case> cases{
      {"a before b", 0, 2, {3, 2, 1, 4, 5}},
      {"neighbours", 1, 2, {1, 3, 2, 4, 5}},
      {"a after b takes the positions after both are removed", 3, 1, {1, 4, 3, 5, 2}},
      {"a last with b right before it", 4, 3, {1, 2, 3, 5, 4}},
      {"first and last", 0, 4, {5, 2, 3, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    cards.DoSwap(cards.At(c.a), cards.At(c.b));
    EXPECT_EQ(cards.Order(), c.order);
    EXPECT_TRUE(log_.errors().empty());
  }
  Fill();
  cards.DoSwap(cards.At(0), cards.At(2));
  EXPECT_EQ(cards.InDeck(1), (Ids{3, 1})) << "the lists follow the new order";
}

TEST_F(GroupData, DoSwapOfAnythingButTwoRecordsChangesNothing) {
  // Its deck is listed, but it was not added to datas, so a valid group is not enough for a swap.
  const auto stranger = std::make_shared<Card>(9, 1);
  const std::vector<std::pair<std::shared_ptr<Card>, std::shared_ptr<Card>>> cases{
      {cards.At(1), cards.At(1)}, {cards.At(1), stranger}, {stranger, cards.At(1)}, {nullptr, cards.At(0)}};
  for (const auto& [a, b] : cases) {
    // Without this, the message of an earlier case would satisfy the check below.
    log_.Clear();
    cards.DoSwap(a, b);
    EXPECT_EQ(cards.Order(), (Ids{1, 2, 3, 4, 5}));
    EXPECT_TRUE(log_.Contains("can only swap two different records"));
  }
}

TEST_F(GroupData, ReadsBackItsListsAndRebuildsTheGroups) {
  const nlohmann::json j = cards;
  Cards back;
  // No Init call here: the read has to build groupMap itself for InDeck(2) to find cards 2 and 5.
  from_json(j, back);
  EXPECT_EQ(back.Order(), (Ids{1, 2, 3, 4, 5}));
  EXPECT_EQ(back.InDeck(2), (Ids{2, 5}));
  EXPECT_THROW(from_json(nlohmann::json::parse(R"({"datas": [null]})"), back), nlohmann::json::exception);
}

}  // namespace
}  // namespace player_test
