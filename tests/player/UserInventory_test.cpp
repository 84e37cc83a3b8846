/*
 * Tests of the player's inventory of items and chest keys: how it is filled from the definitions,
 * how lookups find or make an item, and how amounts, stats and locks change. The tests reach the
 * inventory through the UserInventory::Ins() singleton. A change can show in three places that are
 * checked separately: the events a Recorder turns into text, the scope notifications the probe
 * counts, and the dirty flag. Later tests restart the game to see what was saved, then connect a
 * cloud document to see what is sent and what is read back.
 */
#include "player/UserInventory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "online/RemoteDataManager.h"
#include "platform/ClassRegistry.h"
#include "platform/ui/FlowErrors.h"
#include "player/InventoryDesign.h"
#include "player/UserData.h"

// The game's class of the "Potion" kind: its items are made as this class.
class Potion : public zelko::Item {};
// A static object, so the class is registered before a fixture loads an inventory. Without it the
// casts to Potion and the typed lookups below would have no class to find.
static platform::ClassRegistrar<Potion> potionClass("game", "Potion");

namespace cloud_test {
namespace {

using zelko::ChestKey;
using zelko::DistinctEnum;
using zelko::DistinctStat;
using zelko::Item;
using zelko::StatValue;
using zelko::UnitApplyType;
using zelko::UserInventory;
using Stats = std::vector<DistinctStat>;

// What the inventory raised, in order.
struct Recorder {
  // One line of text per event, so a single comparison checks the kind, the id, the change and the
  // order.
  std::vector<std::string> events;
  std::vector<platform::Connection> connections;

  explicit Recorder(UserInventory& inv) {
    // The handlers capture this, so a recorder has to stay where it was built: a copy would leave
    // them writing to the first object.
    connections.push_back(inv.onItemAdded.Connect([this](const auto& item, int32_t change, UnitApplyType type) {
      // The text is id, change, then the apply type as a number: "added 300 2 1" is item 300
      // gaining 2 as UnitApplyType::Bundle.
      events.push_back("added " + std::to_string(item->id) + " " + std::to_string(change) + " " +
                       std::to_string(static_cast<int>(type)));
    }));
    // The apply type is left out of the text for removals and for both key events, so these tests
    // do not pin it there.
    connections.push_back(inv.onItemRemoved.Connect([this](const auto& item, int32_t change, UnitApplyType) {
      events.push_back("removed " + std::to_string(item->id) + " " + std::to_string(change));
    }));
    connections.push_back(
        inv.onItemUpdated.Connect([this](const auto& item) { events.push_back("updated " + std::to_string(item->id)); }));
    connections.push_back(
        inv.onItemCreated.Connect([this](const auto& item) { events.push_back("created " + std::to_string(item->id)); }));
    connections.push_back(inv.onChestKeyAdded.Connect([this](const auto& key, int32_t change, UnitApplyType) {
      events.push_back("key added " + std::to_string(key->chestId) + " " + std::to_string(change));
    }));
    connections.push_back(inv.onChestKeyRemoved.Connect([this](const auto& key, int32_t change, UnitApplyType) {
      events.push_back("key removed " + std::to_string(key->chestId) + " " + std::to_string(change));
    }));
    connections.push_back(inv.onChestKeyUpdated.Connect(
        [this](const auto& key) { events.push_back("key updated " + std::to_string(key->chestId)); }));
  }
};

// Adds the notification probe and the cloud connection to the inventory fixture. Tests that want a
// remote document call UseRemoteStorage before Connect.
class UserInventoryTest : public InventoryTest {
 protected:
  void TearDown() override {
    // The inventory was given the probe's address, so the probe is taken off before the fixture
    // that owns it is destroyed. The check covers a test that ends with no inventory.
    if (UserInventory::Ins()) UserInventory::Ins()->Unsubscribe(&probe_);
    InventoryTest::TearDown();
  }
  static UserInventory& Inv() { return *UserInventory::Ins(); }
  // Counts the notifications of a scope from now on.
  void Watch(const std::string& scope) {
    // The count is cleared after subscribing, so a notification caused by the subscription itself
    // would not be counted.
    Inv().Subscribe(&probe_, scope);
    probe_.count = 0;
  }
  // The order matters: the factory and the inventory's updater have to be in place before the
  // document is loaded, as loading is where the two sides meet.
  std::shared_ptr<zelko::FirestoreUserData> Connect() {
    RegisterFactory();
    Inv().CreateRemoteUpdater();
    return LoadDocument();
  }
  Probe probe_;
};

// A plain item is the one whose id equals its definition's id. Other items of the same definition
// get ids of their own.
TEST_F(UserInventoryTest, LoadMakesThePlainItemOfEveryActiveDefinition) {
  UserInventory& inv = Inv();
  std::vector<int32_t> ids;
  for (const auto& [id, item] : inv.items) ids.push_back(id);
  // The comparison is ordered, so it also pins that the items are walked by ascending id: 100,
  // 200, 300, 301.
  EXPECT_EQ(ids, (std::vector<int32_t>{inv::kSword, inv::kRuby, inv::kPotion, inv::kElixir}));
  const auto sword = UserInventory::Find<Item>(inv::kSword);
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->detailId, inv::kSword);
  EXPECT_EQ(sword->Amount(), 1);
  EXPECT_FALSE(sword->Locked());
  // Only the savable stats of the definition are the item's own.
  EXPECT_EQ(sword->stats, (std::map<int32_t, StatValue>{{inv::kPower, StatValue(5)}, {inv::kWeight, StatValue(9)}}));
  EXPECT_TRUE(UserInventory::Find<Item>(inv::kRuby)->Locked()) << "a kind unlocked by progress starts locked";
  EXPECT_EQ(UserInventory::Find<Item>(inv::kAxe), nullptr) << "an inactive definition has no plain item";
  // The kinds' lists: the locked kinds share theirs, the distinct kind has its per-definition lists.
  ASSERT_EQ(inv.lockedItems.size(), 1u);
  EXPECT_EQ(inv.lockedItems.begin()->second, inv.definitionItemMap[inv.lockedItems.begin()->first]);
  // The sword's list holds its plain item from the load on. The potion has no list until a
  // distinct item is first asked for.
  ASSERT_TRUE(inv.distinctItems.Find(inv::kSword));
  EXPECT_EQ(inv.distinctItems.Find(inv::kSword)->size(), 1u);
  EXPECT_FALSE(inv.distinctItems.Find(inv::kPotion)) << "the potion kind has no distinct stat";
}

// A lookup by type also checks the class: asking for the sword as a Potion gives null, although an
// item with that id exists.
TEST_F(UserInventoryTest, ItemsAreMadeAsTheClassOfTheirKind) {
  EXPECT_TRUE(std::dynamic_pointer_cast<Potion>(UserInventory::Find<Item>(inv::kPotion)));
  EXPECT_TRUE(UserInventory::Find<Potion>(inv::kElixir));
  EXPECT_EQ(UserInventory::Find<Potion>(inv::kSword), nullptr) << "the sword is a plain item";
  const auto potions = UserInventory::FindAll<Potion>();
  ASSERT_TRUE(potions);
  EXPECT_EQ(potions->size(), 2u);
  // The filter sees each potion in turn. The plain potion starts with 3 and the elixir with 0, so
  // one item passes.
  const auto big = UserInventory::FindAll<Potion>([](const auto& p) { return p->Amount() > 0; });
  ASSERT_TRUE(big);
  ASSERT_EQ(big->size(), 1u);
  EXPECT_EQ((*big)[0]->id, inv::kPotion);
  // The result is null here, not an empty list. A kind that exists but has lost its items gives a
  // list of size 0 instead, as the RemoveAll test shows.
  EXPECT_FALSE(UserInventory::FindAll<Item>()) << "no kind is named Item";
  const auto scopes = UserInventory::Find<Item>(inv::kPotion)->Scopes();
  EXPECT_EQ(scopes, (std::vector<std::string>{"Potion", "300"}));
  EXPECT_EQ(UserInventory::Find<Item>(inv::kSword)->Scopes()[0], "zelko.Item");
}

// One call of AddAmount: the starting amount, what is added, and the amount and events expected
// afterwards.
struct AmountCase {
  const char* name;
  int32_t item;
  int64_t start;
  int32_t add;
  int64_t amount;
  std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AmountCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }

class AddAmount : public UserInventoryTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AddAmount, KeepsTheAmountWithinTheCapacityAndReportsTheChangeMade) {
  const auto& c = GetParam();
  auto item = UserInventory::Find<Item>(c.item);
  // The start is written straight to the field, past the capacity check and the events. The flag
  // is cleared and the listeners are attached after that, so they see the one call under test.
  item->amount = c.start;
  Inv().dirty = false;
  Watch(std::to_string(c.item));
  Recorder recorder(Inv());
  item->AddAmount(c.add, UnitApplyType::Bundle);
  EXPECT_EQ(item->Amount(), c.amount);
  EXPECT_EQ(recorder.events, c.events);
  // One notification and a set dirty flag are expected in each case, even when the amount does not
  // move.
  EXPECT_EQ(probe_.count, 1);
  EXPECT_TRUE(Inv().dirty);
}

// The reported change is the one really made. With a capacity of 5, 3 + 10 stops at 5 and reports
// 2, while 3 - 10 stops at 0 and reports -3. Adding 0 raises just the update. Capacities of 0 and
// -1 both mean no limit, so the sword goes from 1 to 1001.
INSTANTIATE_TEST_SUITE_P(
    Item, AddAmount,
    ::testing::Values(AmountCase{"UpToTheCapacity", inv::kPotion, 3, 10, 5, {"added 300 2 1", "updated 300"}},
                      AmountCase{"DownToZero", inv::kPotion, 3, -10, 0, {"removed 300 -3", "updated 300"}},
                      AmountCase{"Zero", inv::kPotion, 3, 0, 3, {"updated 300"}},
                      AmountCase{"NoCapacityOfZero", inv::kSword, 1, 1000, 1001, {"added 100 1000 1", "updated 100"}},
                      AmountCase{"NoCapacityOfMinusOne", inv::kElixir, 0, 70, 70, {"added 301 70 1", "updated 301"}}));

TEST_F(UserInventoryTest, ChestKeysNeverGoBelowZero) {
  const auto key = UserInventory::FindOrCreateChestKey(inv::kGoldChest);
  EXPECT_FALSE(Inv().dirty) << "a key made on lookup is not a change";
  EXPECT_EQ(UserInventory::FindChestKey(inv::kGoldChest), key);
  // FindChestKey does not make a key, unlike FindOrCreateChestKey. That is why the inventory still
  // holds a single key at the end.
  EXPECT_EQ(UserInventory::FindChestKey(inv::kKeyChest), nullptr);
  EXPECT_EQ(key->ChestDetail()->name, "GoldChest");
  key->amount = 2;
  Watch(std::to_string(inv::kGoldChest));
  Recorder recorder(Inv());
  // 2 - 5 would be -3: the amount stops at 0 and the event reports the -2 really taken.
  key->AddAmount(-5);
  EXPECT_EQ(key->Amount(), 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"key removed 50 -2", "key updated 50"}));
  recorder.events.clear();
  Inv().dirty = false;
  // Keys differ from items here: adding 0 raises no event at all, not even an update. The flag is
  // still set and the scope still notified, which makes the probe's count 2.
  key->AddAmount(0);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(Inv().dirty);
  EXPECT_EQ(probe_.count, 2);
  key->AddAmount(3, UnitApplyType::Bundle);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"key added 50 3", "key updated 50"}));
  EXPECT_EQ(Inv().ChestKeys().size(), 1u);
}

TEST_F(UserInventoryTest, StatsAndEnumsOfAnItem) {
  auto sword = UserInventory::Find<Item>(inv::kSword);
  // The sword does not hold this stat itself, and the read gives an int -1. An enum that was not
  // set reads as 0.
  EXPECT_EQ(sword->GetStat(inv::kShine), StatValue(-1));
  EXPECT_EQ(sword->GetStat(inv::kShine).type(), zelko::StatValueType::Int);
  EXPECT_EQ(sword->GetEnum(inv::kElement), 0);
  Inv().dirty = false;
  Recorder recorder(Inv());
  // A float may replace the int read before, and SetStat returns the value now in force. SetStat
  // and SetEnum raise one update each.
  EXPECT_EQ(sword->SetStat(inv::kShine, StatValue(2.5f)), StatValue(2.5f));
  sword->SetEnum(inv::kElement, 3);
  EXPECT_EQ(sword->GetEnum(inv::kElement), 3);
  EXPECT_TRUE(Inv().dirty);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"updated 100", "updated 100"}));
  EXPECT_EQ(sword->Attr(21), nullptr);
  // Definition() leads to the item's kind, here "Weapon", while Detail() leads to its entry in the
  // item asset.
  EXPECT_EQ(sword->Definition()->name, "Weapon");
}

TEST_F(UserInventoryTest, DistinctStatsTellItemsApart) {
  Recorder recorder(Inv());
  // The plain sword has Power 5, so neither request matches it and each makes an item with a new
  // id. The detailId still names the sword.
  const auto first = UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 3}});
  const auto second = UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 4}});
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first->id, second->id);
  EXPECT_NE(first->id, inv::kSword);
  EXPECT_EQ(first->detailId, inv::kSword);
  EXPECT_EQ(first->GetStat(inv::kPower), StatValue(3));
  EXPECT_EQ(UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 3}}), first);
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kSword, Stats{{inv::kPower, 4}}), second);
  // FindByDetail with no match returns null and makes nothing, where FindOrCreate would add an
  // item.
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kSword, Stats{{inv::kPower, 9}}), nullptr);
  // An empty list of stats means the plain item, just as leaving the list out does in the next
  // check.
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kSword, Stats{}), UserInventory::Find<Item>(inv::kSword));
  EXPECT_EQ(UserInventory::FindOrCreate<Item>(inv::kSword), UserInventory::Find<Item>(inv::kSword));
  EXPECT_TRUE(recorder.events.empty()) << "distinct items are made without an event";
  EXPECT_EQ(Inv().distinctItems.Find(inv::kSword)->size(), 3u) << "the plain item is in the list too";

  // Enum values choose too.
  const auto fire = UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 3}},
                                                      std::vector<DistinctEnum>{{inv::kElement, 1}});
  EXPECT_NE(fire, first);
  EXPECT_EQ(fire->GetEnum(inv::kElement), 1);
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kSword, Stats{{inv::kPower, 3}},
                                              std::vector<DistinctEnum>{{inv::kElement, 1}}),
            fire);
}

TEST_F(UserInventoryTest, DefinitionsWithoutADistinctListGetOneOnFirstDistinctItem) {
  // With no list for the potion yet, the search returns null. The creation below starts the list,
  // and the same search then succeeds.
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kPotion, Stats{{inv::kPower, 1}}), nullptr);
  const auto made = UserInventory::FindOrCreate<Item>(inv::kPotion, Stats{{inv::kPower, 1}});
  ASSERT_TRUE(made);
  EXPECT_TRUE(std::dynamic_pointer_cast<Potion>(made));
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kPotion, Stats{{inv::kPower, 1}}), made);
  // An inactive definition has no plain item: every plain request makes a new distinct one.
  const auto axe = UserInventory::FindOrCreate<Item>(UserInventory::Find<Item>(inv::kSword)->Detail(), Stats{});
  EXPECT_EQ(axe, UserInventory::Find<Item>(inv::kSword));
  // The asset still finds an inactive definition, and an item can be made from it although the
  // load made none.
  const auto axeDetail = zelko::ItemAsset::Ins()->Find(inv::kAxe);
  const auto a1 = UserInventory::FindOrCreate<Item>(axeDetail, Stats{}, std::vector<DistinctEnum>{});
  EXPECT_TRUE(a1);
}

// The first and last cases catch the exception by hand to compare its text, which EXPECT_THROW
// does not do. FAIL returns from the test and does not throw, so the catch cannot swallow it.
TEST_F(UserInventoryTest, UnknownDefinitionsAreRefused) {
  try {
    UserInventory::FindOrCreate<Item>(4242);
    FAIL() << "no error";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "Can not FindOrCreate. ItemDetailId 4242 is not exist in assets");
  }
  EXPECT_THROW(UserInventory::Create<Item>(4242), platform::NullReferenceException);
  try {
    // The typed empty pointer selects the overload taking a definition, which refuses null with a
    // message of its own.
    UserInventory::FindOrCreate<Item>(std::shared_ptr<zelko::ItemDetail>(), Stats{{inv::kPower, 1}});
    FAIL() << "no error";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "Can not FindOrCreate. ItemDetail is null.");
  }
}

TEST_F(UserInventoryTest, ACustomIdAlreadyTakenKeepsTheItemThatHasIt) {
  auto sword = UserInventory::Find<Item>(inv::kSword);
  // 7 differs from the starting amount of 1, so a sword that was replaced or reset would show.
  sword->amount = 7;
  const auto made = UserInventory::Create<Item>(inv::kPotion, inv::kSword);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(UserInventory::Find<Item>(inv::kSword), sword);
  EXPECT_EQ(sword->Amount(), 7);
  // A taken id is logged and gives null, without an exception. The log is compared here, before
  // the second refusal below can add to it.
  EXPECT_EQ(log_.errors(), (std::vector<std::string>{"Item with Id 100 exists"}));

  // Id 77 is free, so the potion gets it, with the starting amount of its definition.
  const auto custom = UserInventory::Create<Potion>(inv::kPotion, 77);
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->id, 77);
  EXPECT_EQ(custom->Amount(), 3);
  EXPECT_EQ(UserInventory::Create<Item>(inv::kPotion, 77), nullptr);
  EXPECT_EQ(UserInventory::Find<Item>(77), custom);
}

TEST_F(UserInventoryTest, RemoveAllDropsAKindAndIsSaved) {
  // Makes a distinct elixir as well, so the removal has to clear both the plain items and the
  // per-definition list.
  UserInventory::FindOrCreate<Item>(inv::kElixir, Stats{{inv::kPower, 2}});
  // The distinct elixir is in the save from here on, so its absence after the restart shows that
  // the removal was stored too.
  Inv().Save();
  Recorder recorder(Inv());
  UserInventory::RemoveAll<Potion>();
  EXPECT_EQ(UserInventory::FindAll<Potion>()->size(), 0u);
  EXPECT_EQ(UserInventory::Find<Item>(inv::kPotion), nullptr);
  EXPECT_FALSE(Inv().distinctItems.Find(inv::kElixir));
  // Removing a whole kind raises no item events; listeners are not told item by item.
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(Inv().dirty);
  Inv().dirty = false;
  UserInventory::RemoveAll<Item>();
  EXPECT_FALSE(Inv().dirty) << "no kind named Item: nothing changed";

  // Dropped for good: after a restart only the plain items come back, with their starting amount.
  UserInventory::Find<Item>(inv::kSword)->AddAmount(4);
  UserInventory::RemoveAll<Potion>();
  // The test makes no Save call after these changes, so the sword's amount of 1 + 4 = 5 below has
  // to come from a write made without one.
  platform::Application::Step(25);
  Restart();
  std::set<int32_t> ids;
  for (const auto& [id, item] : Inv().items) ids.insert(id);
  EXPECT_EQ(ids, (std::set<int32_t>{inv::kSword, inv::kRuby, inv::kPotion, inv::kElixir}));
  // The plain potion is made anew from its definition, which is still active, so it is back at 3.
  EXPECT_EQ(UserInventory::Find<Item>(inv::kPotion)->Amount(), 3);
  EXPECT_EQ(UserInventory::Find<Item>(inv::kSword)->Amount(), 5);
}

TEST_F(UserInventoryTest, UnlockItemsOpensTheItemsOfACondition) {
  const auto& conditions = zelko::UnlockContentAsset::Ins();
  Inv().dirty = false;
  // A condition that no item waits for and a null condition both give an empty result and leave
  // the flag alone.
  EXPECT_TRUE(Inv().UnlockItems(conditions->FindCondition(inv::kOtherCondition)).empty());
  EXPECT_TRUE(Inv().UnlockItems(nullptr).empty());
  EXPECT_FALSE(Inv().dirty);
  Recorder recorder(Inv());
  // The result holds the items opened by this very call, so repeating it below gives an empty
  // list.
  const auto unlocked = Inv().UnlockItems(conditions->FindCondition(inv::kUnlockCondition));
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0]->id, inv::kRuby);
  EXPECT_FALSE(unlocked[0]->Locked());
  EXPECT_TRUE(Inv().dirty);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"updated 200"}));
  EXPECT_TRUE(Inv().UnlockItems(conditions->FindCondition(inv::kUnlockCondition)).empty()) << "unlocked once";
}

TEST_F(UserInventoryTest, ASaveKeepsEveryOwnedItemAcrossARestart) {
  UserInventory::Find<Item>(inv::kPotion)->AddAmount(1);
  UserInventory::Find<Item>(inv::kRuby)->Unlock();
  // Power 8 matches no sword yet, so a new one is made. It covers distinct stats, an enum and a
  // stat set later in one save.
  auto distinct = UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 8}},
                                                    std::vector<DistinctEnum>{{inv::kElement, 2}});
  distinct->AddAmount(6);
  distinct->SetStat(inv::kShine, StatValue(1.5f));
  const auto custom = UserInventory::Create<Potion>(inv::kElixir, 555);
  custom->AddAmount(2);
  UserInventory::FindOrCreateChestKey(inv::kKeyChest)->AddAmount(4);
  // The id is kept as a number because the item must be looked up again after the restart. The old
  // pointer would say nothing about what was read back.
  const int32_t distinctId = distinct->id;
  Inv().Save();
  Restart();

  UserInventory& inv = Inv();
  // Four plain items, the distinct sword and the elixir with id 555.
  EXPECT_EQ(inv.items.size(), 6u);
  EXPECT_EQ(UserInventory::Find<Item>(inv::kPotion)->Amount(), 4);
  EXPECT_FALSE(UserInventory::Find<Item>(inv::kRuby)->Locked());
  const auto back = UserInventory::Find<Item>(distinctId);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Amount(), 7) << "1 to start with, 6 added";
  EXPECT_EQ(back->GetStat(inv::kPower), StatValue(8));
  EXPECT_EQ(back->GetStat(inv::kShine), StatValue(1.5f));
  EXPECT_EQ(back->GetEnum(inv::kElement), 2);
  // The request names no enum and still finds the sword with Element 2: what a request leaves out
  // is not compared.
  EXPECT_EQ(UserInventory::FindByDetail<Item>(inv::kSword, Stats{{inv::kPower, 8}}), back)
      << "the distinct lists are rebuilt at load";
  const auto customBack = UserInventory::Find<Potion>(555);
  ASSERT_TRUE(customBack) << "read back as the class of its kind";
  EXPECT_EQ(customBack->Amount(), 2);
  ASSERT_TRUE(UserInventory::FindChestKey(inv::kKeyChest));
  EXPECT_EQ(UserInventory::FindChestKey(inv::kKeyChest)->Amount(), 4);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(UserInventoryTest, ItemsOfRemovedDefinitionsAreDroppedAtLoad) {
  UserInventory::FindOrCreate<Item>(inv::kSword, Stats{{inv::kPower, 8}});
  Inv().Save();
  // The definitions are changed between the save and the restart, so the save still holds a plain
  // and a distinct sword that no longer have one. Both go, leaving three items, and no error is
  // logged.
  auto items = ItemAssetJson();
  items["items"].erase(0);  // the sword
  Write("ItemAsset", items);
  Restart();
  for (const auto& [id, item] : Inv().items) EXPECT_NE(item->detailId, inv::kSword);
  EXPECT_EQ(Inv().items.size(), 3u);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(UserInventoryTest, TheCloudDocumentMirrorsItemsAndKeys) {
  UseRemoteStorage();
  // Changed before the connection, so this amount has to reach the document through its first
  // filling and not through an update.
  UserInventory::FindOrCreateChestKey(inv::kGoldChest)->AddAmount(2);
  const auto doc = Connect();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->Items && doc->ChestKeys);
  EXPECT_EQ(doc->Items->size(), 4u);
  EXPECT_EQ(doc->Items->at("100").Stats, (std::map<int32_t, int32_t>{{inv::kPower, 5}, {inv::kWeight, 9}}));
  EXPECT_TRUE(doc->Items->at("200").Locked);
  EXPECT_EQ(doc->ChestKeys->at("50").Amount, 2);
  ASSERT_TRUE(doc->requests.contains("Items") && doc->requests.contains("ChestKeys"));
  EXPECT_EQ(doc->requests.at("Items")["300"]["Amount"], 3);
  // The first filling sends whole maps under "Items" and "ChestKeys". They are cleared so that
  // what follows shows the updates alone, which are sent per record under paths such as
  // "Items.300".
  doc->requests.clear();

  UserInventory::Find<Item>(inv::kPotion)->AddAmount(1);
  UserInventory::FindOrCreateChestKey(inv::kGoldChest)->AddAmount(1);
  UserInventory::FindOrCreateChestKey(inv::kKeyChest)->AddAmount(5);
  // Without stats this is the plain elixir, so no fifth item is made.
  const auto made = UserInventory::FindOrCreate<Item>(inv::kElixir);
  ASSERT_TRUE(made);
  EXPECT_EQ(doc->requests.at("Items.300")["Amount"], 4);
  EXPECT_EQ(doc->Items->at("300").Amount, 4);
  EXPECT_EQ(doc->requests.at("ChestKeys.50")["Amount"], 3);
  EXPECT_EQ(doc->requests.at("ChestKeys.51")["Amount"], 5);
  EXPECT_FALSE(doc->ChestKeys->contains("51")) << "a record made for an update is not kept";
}

TEST_F(UserInventoryTest, AReadDocumentRestoresHeldItems) {
  UseRemoteStorage();
  // A document written by another device.
  nlohmann::json items = {
      {"300", {{"Id", 300}, {"DetailId", 300}, {"Amount", 2}, {"Locked", false}, {"Stats", {{"12", 4}}}}},
      {"100", {{"Id", 100}, {"DetailId", 100}, {"Amount", 9}, {"Locked", true}, {"Stats", {{"12", 4}, {"13", 7}}}}},
      {"999", {{"Id", 999}, {"DetailId", 100}, {"Amount", 1}, {"Locked", false}}}};
  // The document must be in the store before Connect, which loads it. Records are matched to held
  // items by id.
  store_->documents["Users/u1"] = {{"Items", items}, {"ChestKeys", {{"50", {{"ChestId", 50}, {"Amount", 8}}}}}};
  Inv().dirty = false;
  ASSERT_TRUE(Connect());
  const auto sword = UserInventory::Find<Item>(inv::kSword);
  EXPECT_EQ(sword->Amount(), 9);
  EXPECT_TRUE(sword->Locked());
  EXPECT_EQ(sword->GetStat(inv::kWeight), StatValue(4));
  // The record says 7 for stat 13, but the sword does not hold that stat, so the read still gives
  // -1.
  EXPECT_EQ(sword->GetStat(inv::kShine), StatValue(-1)) << "a stat the item does not hold is not added";
  EXPECT_EQ(UserInventory::Find<Item>(inv::kPotion)->Amount(), 2);
  // The record has a known definition but no held item with its id, and it does not create one.
  EXPECT_EQ(UserInventory::Find<Item>(999), nullptr);
  EXPECT_EQ(UserInventory::FindChestKey(inv::kGoldChest), nullptr) << "keys are not read back";
  EXPECT_EQ(UserInventory::Find<Item>(inv::kElixir)->Amount(), 0) << "a held item without record keeps its state";
  // Taking over the document's values does not mark the inventory as changed.
  EXPECT_FALSE(Inv().dirty);
}

}  // namespace
}  // namespace cloud_test
