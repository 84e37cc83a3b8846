/*
 * Drives the UserShop singleton through shop and layer definitions that it builds in code and
 * writes as JSON assets, then checks rotation, stock, saving, layer offers and the cloud document.
 * The fixture writes those assets and seeds the random generator before each test body. Shops
 * without rotation can be used at once, while rotating ones exist only after UpdateLogin or a
 * cloud read, so most tests begin with that call. Time moves only through Advance, and a due
 * rotation then needs Tick or a login pass to happen. Offers are compared by id where the
 * selection matters and by pointer where the test asks whether the record itself was replaced.
 */
#include "player/UserShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "definitions/LayerAsset.h"
#include "definitions/LayerHelper.h"
#include "online/RemoteDataManager.h"
#include "player/SynchronizableTime.h"
#include "platform/Random.h"
#include "player/SeasonDesign.h"

namespace cloud_test {
namespace {

using zelko::Shop;
using zelko::ShopItem;
using zelko::ShopItemDetail;
using zelko::ShopItemKind;
using zelko::UserShop;
using Ids = std::vector<int32_t>;

// Rotating List shops: Rotating (two One offers, ten Many), Few (two One, three Many), Layered (every
// offer, maxSlot 0) and FromLayer (two offers drawn from the layer's list); a rotating Slot shop;
// Fixed (no rotation, sold-out offers removed), Keep (no rotation, sold-out offers stay); Hidden
// (rotating, not shown from the start). Offer ids are the shop id x 100 + n.
constexpr int32_t kRotating = 10, kFew = 11, kSlots = 12, kFixed = 13, kKeep = 14, kLayered = 15, kFromLayer = 16,
                  kHidden = 17;
constexpr int32_t kLayer = 900;

// The default stock of 3 is part of later expectations: taking 2 leaves 1 in the restart test, and
// taking 1 leaves 2 in the cloud test. A quantity of -1 means unlimited and a price of 0 means
// free.
std::shared_ptr<ShopItemDetail> Offer(int32_t id, int32_t shopId, ShopItemKind kind = ShopItemKind::Many,
                                      int32_t quantity = 3, int64_t price = 5, int32_t slot = -1) {
  auto offer = std::make_shared<ShopItemDetail>("Offer " + std::to_string(id));
  offer->id = id;
  offer->shopId = shopId;
  offer->kind = kind;
  offer->quantity = quantity;
  offer->price = zelko::PriceConfig(ids::kCoin, price);
  offer->slot = slot;
  offer->type = zelko::ShopItemType::Currency;
  offer->contentId = ids::kCash;
  return offer;
}

std::shared_ptr<zelko::ShopDetail> ShopOf(int32_t id, bool rotating, zelko::ShopType type = zelko::ShopType::List,
                                          int32_t maxSlot = 6) {
  auto shop = std::make_shared<zelko::ShopDetail>();
  shop->id = id;
  shop->name = "Shop " + std::to_string(id);
  shop->type = type;
  shop->refreshConfig.enabled = rotating;
  shop->refreshConfig.maxSlot = maxSlot;
  // The period is in minutes: 15 x 60 gives the 900 seconds that the tests expect from LastSeconds
  // right after a rotation.
  shop->refreshConfig.period = 15;
  return shop;
}

nlohmann::json Shops() {
  zelko::ShopAsset asset;
  asset.layerEnabled = true;
  // ActivateLayer stores the active layer under this same group id, which is how the shops with
  // layerEnabled find it.
  asset.layerGroupId = ids::kRank;
  auto keep = ShopOf(kKeep, false);
  // Only Keep and Rotating set sync, so a newly created cloud document holds exactly the keys "14"
  // and "10".
  keep->sync = true;
  auto fixed = ShopOf(kFixed, false);
  fixed->removeItemOutStock = true;
  auto layered = ShopOf(kLayered, true, zelko::ShopType::List, 0);
  layered->layerEnabled = true;
  auto fromLayer = ShopOf(kFromLayer, true, zelko::ShopType::List, 2);
  fromLayer->layerEnabled = true;
  auto hidden = ShopOf(kHidden, true);
  // Keeps UpdateLogin from making this shop although it rotates like the others, which leaves
  // seven of the eight defined shops.
  hidden->activeOnLoad = false;
  auto rotating = ShopOf(kRotating, true);
  rotating->sync = true;
  asset.groups = {
      rotating, ShopOf(kFew, true), ShopOf(kSlots, true, zelko::ShopType::Slot), fixed, keep, layered, fromLayer,
      hidden};
  // Makes 1001 to 1012, of which 1001 and 1002 are One offers. Tests tell the kinds apart by id
  // alone, so moving this boundary means changing their 1002 and 1003 limits too.
  for (int n = 1; n <= 12; ++n)
    asset.datas.push_back(Offer(kRotating * 100 + n, kRotating, n <= 2 ? ShopItemKind::One : ShopItemKind::Many));
  for (int n = 1; n <= 5; ++n)
    asset.datas.push_back(Offer(kFew * 100 + n, kFew, n <= 2 ? ShopItemKind::One : ShopItemKind::Many));
  // The ids follow the order of the slot list: 1201 has slot 2, 1202 slot 1, 1203 slot 2 and 1204
  // slot 3. Slot 2 is the only one with two candidates, and it comes first although its number is
  // not the lowest.
  int32_t next = kSlots * 100;
  for (int slot : {2, 1, 2, 3}) asset.datas.push_back(Offer(++next, kSlots, ShopItemKind::Many, 3, 5, slot));
  asset.datas.push_back(Offer(1301, kFixed, ShopItemKind::Many, 1, 10));
  asset.datas.push_back(Offer(1302, kFixed, ShopItemKind::Many, 2));
  // Free but unlimited, which HaveFreeItem must not count. Its counterpart is 1402 in Keep, free
  // with a stock of one.
  asset.datas.push_back(Offer(1303, kFixed, ShopItemKind::Many, -1, 0));
  asset.datas.push_back(Offer(1401, kKeep, ShopItemKind::Many, 1));
  asset.datas.push_back(Offer(1402, kKeep, ShopItemKind::Many, 1, 0));
  asset.datas.push_back(Offer(1501, kLayered));
  asset.datas.push_back(Offer(1502, kLayered));
  // The shop's own list holds only 1601, so an id above 1650 in its rotation can only have come
  // from the layer.
  asset.datas.push_back(Offer(1601, kFromLayer));
  asset.datas.push_back(Offer(1701, kHidden));
  return asset;
}

// One layer of the Rank stat with offers for Layered (one) and FromLayer (four).
nlohmann::json Layers() {
  // Layered also gets an offer here, 1551, so that a test can see it is not used: that shop keeps
  // showing 1501 and 1502. FromLayer gets 1651 to 1654, more than its maxSlot of 2, so each
  // rotation has to choose.
  return RankLayer(kLayer, [](zelko::LayerDetail& layer) {
    auto forLayered = std::make_shared<zelko::ShopLayer>();
    forLayered->shopId = kLayered;
    forLayered->shopItems = {Offer(1551, kLayered)};
    auto forFromLayer = std::make_shared<zelko::ShopLayer>();
    forFromLayer->shopId = kFromLayer;
    for (int n = 1; n <= 4; ++n) forFromLayer->shopItems.push_back(Offer(1650 + n, kFromLayer));
    layer.shops = {forLayered, forFromLayer};
  });
}

// Keeps order and duplicates, so a comparison of ids also checks the position of each offer.
Ids OfferIds(const std::vector<std::shared_ptr<ShopItem>>& offers) {
  Ids out;
  for (const auto& offer : offers) out.push_back(offer->DetailId());
  return out;
}

// The server of the reset times: every timer is due until pushed, a push answers its seconds or fails.
// It stands in for the online services' timers while it lives.
class TimerServer {
 public:
  bool failPush = false;
  int pushes = 0;

  TimerServer() {
    zelko::SynchronizableTime::ServerTimers timers;
    timers.gets = [](std::string) -> platform::Task<std::unordered_map<int32_t, double>> { co_return std::unordered_map<int32_t, double>{}; };
    timers.get = [](std::string, int32_t) -> platform::Task<double> { co_return -1; };
    // The callback holds a pointer to this object, so it must not stay installed after the object
    // is gone. The destructor sees to that by putting the earlier timers back.
    timers.pushSeconds = [this](std::string, int32_t, int32_t seconds) { return PushSeconds(seconds); };
    online_ = zelko::SynchronizableTime::SetServerTimers(std::move(timers));
  }
  ~TimerServer() { zelko::SynchronizableTime::SetServerTimers(std::move(online_)); }
  // A copy would restore the timers a second time when destroyed, while the installed callback
  // still pointed at the first object.
  TimerServer(const TimerServer&) = delete;
  TimerServer& operator=(const TimerServer&) = delete;

 private:
  // Being a coroutine, it hands the exception to its task instead of throwing it at the caller of
  // pushSeconds, the way a failed request would arrive.
  platform::Task<double> PushSeconds(int32_t seconds) {
    ++pushes;
    if (failPush) throw std::runtime_error("HTTP ERROR 500");
    co_return seconds;
  }
  zelko::SynchronizableTime::ServerTimers online_;
};

class UserShopTest : public SeasonTest {
 protected:
  void SetUp() override {
    SeasonTest::SetUp();
    Write("ShopAsset", Shops());
    Write("LayerAsset", Layers());
    // A fixed seed makes the draws repeatable, so the checks that every candidate turns up within
    // 20 or 30 rounds give the same result on each run.
    platform::Random::InitState(7);
  }
  void TearDown() override {
    // The store holds raw pointers to the probes, which die with the fixture, so they are taken
    // out before the base class tears down. The store may already be gone, hence the test for
    // null.
    if (UserShop::Ins())
      for (Probe* p : probes_) UserShop::Ins()->Unsubscribe(p);
    SeasonTest::TearDown();
  }
  static UserShop& Store() { return *UserShop::Ins(); }
  static std::shared_ptr<Shop> Get(int32_t id) { return Store().Find(id); }
  static Ids Offers(int32_t id) { return OfferIds(Store().FindShopItems(id)); }
  // What the core handler's 0.5 s tick does with the rotating shops.
  static void Tick() {
    // Forget starts the rotation without waiting for a result, so a failure shows up in the log
    // and not as an exception here. The tests that need a new draw before the period is over pass
    // true instead of false and skip the CanRefresh question.
    for (const auto& shop : Store().Shops())
      if (shop->RefreshEnabled() && shop->CanRefresh()) shop->DoRefreshAsync(false).Forget();
  }
  static void ActivateLayer() {
    // Tests call this before UpdateLogin, so that the first rotation already draws from the layer
    // and records its id in the shop.
    zelko::LayerHelper::activeLayers()[ids::kRank] = zelko::LayerAsset::Ins()->FindLayer(ids::kRank, kLayer);
  }
  Probe& Watch(const std::string& scope) {
    auto probe = std::make_unique<Probe>();
    Store().Subscribe(probe.get(), scope);
    // Starts the count after subscribing, so that a call made during Subscribe itself would not be
    // taken for a change.
    probe->count = 0;
    probes_.push_back(probe.get());
    // Holding each probe by unique_ptr keeps its address fixed while the vector grows. Both the
    // store's pointer and the reference returned to the test depend on that.
    owned_.push_back(std::move(probe));
    return *probes_.back();
  }

  std::vector<Probe*> probes_;
  std::vector<std::unique_ptr<Probe>> owned_;
};

TEST_F(UserShopTest, ShopsWithoutRotationOfferEverythingFromTheFirstLoadRotatingOnesFromTheFirstLogin) {
  EXPECT_EQ(Offers(kFixed), (Ids{1301, 1302, 1303}));
  EXPECT_EQ(Offers(kKeep), (Ids{1401, 1402}));
  EXPECT_EQ(Get(kRotating), nullptr);
  // Asking for the offers of a shop that does not exist yet gives an empty list, not an error.
  EXPECT_TRUE(Store().FindShopItems(kRotating).empty());

  Store().UpdateLogin();
  for (int32_t id : {kRotating, kFew, kSlots, kLayered, kFromLayer}) EXPECT_NE(Get(id), nullptr) << id;
  EXPECT_EQ(Get(kHidden), nullptr) << "not shown from the start";
  EXPECT_EQ(Store().Shops().size(), 7u);
  EXPECT_TRUE(Store().dirty);
}

// With maxSlot 6, Rotating shows one One offer and five of its ten Many offers. Few has only three
// Many offers and stops at 1 + 3 = 4: its second One offer is not used to fill the free places.
TEST_F(UserShopTest, AListRotationHoldsAtMostOneOneOfferThenManyUpToMaxSlot) {
  Store().UpdateLogin();
  std::set<int32_t> firsts;
  for (int round = 0; round < 30; ++round) {
    const Ids offers = Offers(kRotating);
    ASSERT_EQ(offers.size(), 6u);
    EXPECT_LE(offers[0], 1002) << "a One offer first";
    firsts.insert(offers[0]);
    for (size_t i = 1; i < offers.size(); ++i) EXPECT_GE(offers[i], 1003) << "then Many offers";
    // A set drops duplicates, so six remaining ids prove that no offer was drawn twice in one
    // rotation.
    EXPECT_EQ(std::set<int32_t>(offers.begin(), offers.end()).size(), 6u);

    const Ids few = Offers(kFew);
    ASSERT_EQ(few.size(), 4u);
    EXPECT_LE(few[0], 1102);
    EXPECT_EQ(Ids(few.begin() + 1, few.end()).size(), 3u);
    for (size_t i = 1; i < few.size(); ++i) EXPECT_GE(few[i], 1103);

    // Forced, because no time passes between the rounds and neither shop is due.
    Get(kRotating)->DoRefreshAsync(true).Forget();
    Get(kFew)->DoRefreshAsync(true).Forget();
  }
  EXPECT_EQ(firsts, (std::set<int32_t>{1001, 1002}));
}

// The slot list 2, 1, 2, 3 gives the order 2, 1, 3. The first place therefore changes between 1201
// and 1203, while 1202 and 1204 have no rival and appear in every rotation.
TEST_F(UserShopTest, ASlotRotationOffersOneOfferPerSlotInOrderOfFirstOccurrence) {
  Store().UpdateLogin();
  std::set<int32_t> slotTwo;
  for (int round = 0; round < 20; ++round) {
    const Ids offers = Offers(kSlots);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_TRUE(offers[0] == 1201 || offers[0] == 1203) << offers[0];
    slotTwo.insert(offers[0]);
    EXPECT_EQ(offers[1], 1202);
    EXPECT_EQ(offers[2], 1204);
    Get(kSlots)->DoRefreshAsync(true).Forget();
  }
  EXPECT_EQ(slotTwo.size(), 2u);
}

TEST_F(UserShopTest, AShopRotatesAtTheFirstTickAfterItsPeriod) {
  Store().UpdateLogin();
  auto shop = Get(kRotating);
  int refreshed = 0;
  Store().OnShopRefresh.Add([&](Shop& which) { refreshed += which.Id() == kRotating; });
  const auto first = shop->ShopItems();
  EXPECT_NEAR(shop->LastSeconds(), 900, 1e-3);
  EXPECT_FALSE(shop->CanRefresh());

  // After 899 of 900 seconds one is left and the tick does nothing. Two more bring the total to
  // 901, and the remaining time becomes -1.
  Advance(899, 1.0);
  Tick();
  EXPECT_EQ(refreshed, 0);
  EXPECT_NEAR(shop->LastSeconds(), 1, 1e-3);
  Advance(2, 1.0);
  EXPECT_LT(shop->LastSeconds(), 0) << "negative until the next tick";
  EXPECT_TRUE(shop->CanRefresh());
  Tick();
  EXPECT_EQ(refreshed, 1);
  // The new period counts from the tick and not from the moment the shop fell due, otherwise only
  // 899 seconds would remain here.
  EXPECT_NEAR(shop->LastSeconds(), 900, 1e-3);
  // Compares the records, not the ids: the same One offer may be drawn again, but as a new object
  // with its own stock.
  EXPECT_NE(shop->ShopItems()[0], first[0]) << "every offer is new";

  // A login pass rotates only what is due.
  Store().UpdateLogin();
  EXPECT_EQ(refreshed, 1);
}

TEST_F(UserShopTest, AFailedWaitForTheNextRotationLeavesTheShopAsItWasAndTheNextTickTriesAgain) {
  UseServerDates();
  // Installed before UpdateLogin, so the first rotation pushes its time to this server and
  // succeeds. Only the later one meets failPush.
  auto server = std::make_shared<TimerServer>();
  ActivateLayer();
  Store().UpdateLogin();
  auto shop = Get(kFromLayer);
  // A copy of the list, which keeps the old offers alive after the successful rotation has
  // replaced them in the shop. The last step of the test still changes one of them.
  const auto before = shop->ShopItems();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(shop->layerId, kLayer);

  server->failPush = true;
  Advance(901, 1.0);
  int refreshed = 0;
  Store().OnShopRefresh.Add([&](Shop& which) { refreshed += which.Id() == kFromLayer; });
  Tick();
  // Equal pointers, so the failed attempt has not even replaced the offers by new ones with the
  // same ids.
  EXPECT_EQ(shop->ShopItems(), before);
  EXPECT_EQ(shop->layerId, kLayer);
  EXPECT_FALSE(shop->Refreshing());
  EXPECT_EQ(refreshed, 0);
  EXPECT_TRUE(log_.Contains("HTTP ERROR 500"));
  // The offers still sell, and tell their shop.
  int updated = 0;
  Store().OnShopItemUpdated.Add([&](Shop&, ShopItem&) { ++updated; });
  before[0]->AddQuantity(-1);
  EXPECT_EQ(updated, 1);

  ASSERT_TRUE(shop->CanRefresh());
  server->failPush = false;
  Tick();
  EXPECT_EQ(refreshed, 1);
  EXPECT_NE(shop->ShopItems(), before);
  EXPECT_NEAR(shop->LastSeconds(), 900, 1e-3);
  // An offer of the old rotation no longer reaches the shop.
  before[1]->AddQuantity(-1);
  EXPECT_EQ(updated, 1);
}

TEST_F(UserShopTest, ASoldOutOfferLeavesAShopThatRemovesThemAndStaysInOneThatDoesNot) {
  Probe& fixedShop = Watch(std::to_string(kFixed));
  Probe& fixedOffer = Watch("1301");
  Probe& keepShop = Watch(std::to_string(kKeep));
  Probe& keepOffer = Watch("1401");
  int removed = 0;
  Store().OnShopItemRemoved.Add([&](Shop&, ShopItem& item) { removed += item.DetailId() == 1301; });

  // The offer has a stock of one, so this sale empties it. The shop's observers hear of the
  // removal once, while those of the offer itself hear nothing.
  Get(kFixed)->FindShopItem(1301)->AddQuantity(-1);
  EXPECT_EQ(Offers(kFixed), (Ids{1302, 1303}));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(fixedShop.count, 1);
  EXPECT_EQ(fixedOffer.count, 0);

  auto keep = Get(kKeep)->FindShopItem(1401);
  keep->AddQuantity(-1);
  // The stock was already 0 after the first call. It does not go below that, yet the observers of
  // both the offer and the shop are told a second time.
  keep->AddQuantity(-1);
  EXPECT_EQ(keep->Quantity(), 0);
  EXPECT_EQ(Offers(kKeep), (Ids{1401, 1402}));
  EXPECT_EQ(keepOffer.count, 2);
  EXPECT_EQ(keepShop.count, 2);

  // An unlimited offer: nothing changes, nobody is told.
  auto free = Get(kFixed)->FindShopItem(1303);
  free->AddQuantity(-1);
  EXPECT_EQ(free->Quantity(), -1);
  EXPECT_EQ(fixedShop.count, 1);
}

TEST_F(UserShopTest, OnlyAFreeOfferWithStockCountsAsFree) {
  EXPECT_FALSE(Get(kFixed)->HaveFreeItem()) << "its only free offer is unlimited";
  EXPECT_TRUE(Get(kKeep)->HaveFreeItem());
  // Takes the only unit of the free offer. It stays listed in this shop but no longer counts, so
  // being listed is not enough for HaveFreeItem.
  Get(kKeep)->FindShopItem(1402)->AddQuantity(-1);
  EXPECT_FALSE(Get(kKeep)->HaveFreeItem());
}

TEST_F(UserShopTest, OffersAndQuantitiesSurviveARestartAndARemovedOfferComesBackFull) {
  Store().UpdateLogin();
  const Ids rotation = Offers(kRotating);
  Get(kRotating)->ShopItems()[2]->AddQuantity(-2);
  Get(kFixed)->FindShopItem(1301)->AddQuantity(-1);
  Get(kFixed)->FindShopItem(1302)->AddQuantity(-1);
  Store().Save();
  // Passes after the save, so the 800 seconds expected below show that the saved value is a point
  // in time and not a remaining duration: 900 - 100 = 800.
  Advance(100, 1.0);
  Restart();
  EXPECT_EQ(Offers(kRotating), rotation);
  EXPECT_EQ(Get(kRotating)->ShopItems()[2]->Quantity(), 1);
  EXPECT_EQ(Get(kRotating)->ShopItems()[2]->Detail()->id, rotation[2]);
  EXPECT_NEAR(Get(kRotating)->LastSeconds(), 800, 1e-3);
  // 1301 was sold out and removed before the save. The load adds it again behind the offers that
  // were kept, with its defined stock of one, while 1302 keeps its reduced stock of 2 - 1 = 1.
  EXPECT_EQ(Offers(kFixed), (Ids{1302, 1303, 1301}));
  EXPECT_EQ(Get(kFixed)->FindShopItem(1301)->Quantity(), 1);
  EXPECT_EQ(Get(kFixed)->FindShopItem(1302)->Quantity(), 1);
  // Loaded offers still tell their shop.
  Get(kFixed)->FindShopItem(1301)->AddQuantity(-1);
  EXPECT_EQ(Offers(kFixed), (Ids{1302, 1303}));
}

TEST_F(UserShopTest, OffersWhoseDefinitionVanishedAreDroppedAtLoad) {
  Store().UpdateLogin();
  Store().Save();
  auto asset = Shops();
  // Returns at the first match, because erasing shifts the later entries and the index would no
  // longer fit.
  const auto drop = [](nlohmann::json& list, int32_t id) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]["id"] == id) return list.erase(i);
  };
  drop(asset["datas"], 1302);
  drop(asset["groups"], kSlots);
  // The save was written with the full definitions, so at the restart it still names offer 1302
  // and the whole Slots shop.
  Write("ShopAsset", asset);
  Restart();
  EXPECT_EQ(Get(kSlots), nullptr);
  EXPECT_EQ(Offers(kFixed), (Ids{1301, 1303}));
}

TEST_F(UserShopTest, LayerOffers) {
  ActivateLayer();
  // Held until after the rotations, to check that drawing two offers works on a copy: the layer's
  // list must still have all four.
  const auto layerList = zelko::ShopAsset::Ins()->GetShopLayer(zelko::ShopAsset::Ins()->GetActiveLayer(),
                                                               *zelko::ShopAsset::Ins()->FindShop(kFromLayer));
  ASSERT_TRUE(layerList);
  Store().UpdateLogin();
  // maxSlot 0: the shop's own list, while the layer is named.
  EXPECT_EQ(Offers(kLayered), (Ids{1501, 1502}));
  // The layer is recorded even though none of its offers is shown.
  EXPECT_EQ(Get(kLayered)->layerId, kLayer);
  for (int round = 0; round < 10; ++round) {
    const Ids offers = Offers(kFromLayer);
    ASSERT_EQ(offers.size(), 2u);
    for (int32_t id : offers) EXPECT_GT(id, 1650);
    Get(kFromLayer)->DoRefreshAsync(true).Forget();
  }
  EXPECT_EQ(layerList->shopItems.size(), 4u) << "a rotation never takes offers out of the layer";

  Store().Save();
  const Ids drawn = Offers(kFromLayer);
  Restart();
  // Resolved against the layer again; offers of the shop's own list stay too.
  EXPECT_EQ(Offers(kFromLayer), drawn);
  EXPECT_EQ(Offers(kLayered), (Ids{1501, 1502}));
  EXPECT_EQ(Get(kFromLayer)->ShopItems()[0]->Detail()->shopId, kFromLayer);
  EXPECT_GT(Get(kFromLayer)->ShopItems()[0]->Detail()->id, 1650);
}

// --- the cloud mirror ---

class UserShopCloud : public UserShopTest {
 protected:
  // Needs UseRemoteStorage first, and it reads or creates the document depending on what the
  // storage holds at that moment.
  std::shared_ptr<zelko::FirestoreUserData> Connect() { return ConnectTo(Store()); }
};

TEST_F(UserShopCloud, TheCreatedDocumentHoldsTheSyncedShopsAndChangesQueueTheirPaths) {
  UseRemoteStorage();
  Store().UpdateLogin();
  const auto doc = Connect();
  ASSERT_TRUE(doc->Shops);
  EXPECT_EQ(doc->Shops->size(), 2u);
  EXPECT_TRUE(doc->Shops->count("10"));
  EXPECT_TRUE(doc->Shops->count("14"));
  EXPECT_TRUE(doc->requests.count("Shops"));
  // Emptied before each step, so that every check sees only the writes queued by the action just
  // before it.
  doc->requests.clear();

  // A rotated shop is written whatever its sync says.
  Get(kFew)->DoRefreshAsync(true).Forget();
  ASSERT_TRUE(doc->requests.count("Shops.11"));
  EXPECT_EQ(doc->requests.at("Shops.11")["ShopItems"].size(), 4u);
  doc->requests.clear();

  const auto offer = Get(kRotating)->ShopItems()[0];
  offer->AddQuantity(-1);
  // A sale writes the single offer, addressed by shop id and offer id, and not the whole shop as a
  // rotation does.
  const std::string path = "Shops.10.ShopItems." + std::to_string(offer->DetailId());
  ASSERT_TRUE(doc->requests.count(path));
  EXPECT_EQ(doc->requests.at(path)["Quantity"], 2);
  doc->requests.clear();

  // Fixed is not in the document: its removal writes nothing.
  Get(kFixed)->FindShopItem(1301)->AddQuantity(-1);
  EXPECT_TRUE(doc->requests.empty());

  // Removes one synced shop from the document in memory. CorrectSyncShops must queue that one
  // alone, since "10" is still present.
  doc->Shops->erase("14");
  Store().CorrectSyncShops();
  EXPECT_TRUE(doc->requests.count("Shops.14"));
  EXPECT_EQ(doc->requests.size(), 1u);
}

// UpdateLogin is not called, so Keep exists from the load while Few does not. This covers both
// cases: updating a shop the player has and making one the player lacks.
TEST_F(UserShopCloud, ASyncTakesQuantitiesAndMakesTheShopsThePlayerLacks) {
  UseRemoteStorage();
  zelko::RemoteShop keep;
  keep.Id = kKeep;
  keep.ShopItems["1401"] = zelko::RemoteShopItem{1401, 0, -1};
  // No offer with this id is defined, so it is ignored. In the other direction, 1402 is missing
  // from the document and still stays in the shop.
  keep.ShopItems["1499"] = zelko::RemoteShopItem{1499, 1, -1};
  zelko::RemoteShop few;
  few.Id = kFew;
  few.NextRefreshTime = platform::Calendar::Now().AddSeconds(300);
  few.ShopItems["1103"] = zelko::RemoteShopItem{1103, 1, -1};
  few.ShopItems["1199"] = zelko::RemoteShopItem{1199, 1, -1};  // no such offer
  zelko::RemoteShop gone;
  gone.Id = 77;
  store_->documents["Users/u1"] = nlohmann::json{
      {"Shops",
       {{"14", zelko::json_io::Write(keep)}, {"11", zelko::json_io::Write(few)}, {"77", zelko::json_io::Write(gone)}}}};
  Connect();
  EXPECT_EQ(Get(kKeep)->FindShopItem(1401)->Quantity(), 0);
  EXPECT_EQ(Offers(kKeep), (Ids{1401, 1402}));
  // Few is built from the document and not by a rotation: it has just the one known offer, and its
  // remaining time comes from NextRefreshTime.
  EXPECT_EQ(Offers(kFew), (Ids{1103}));
  EXPECT_EQ(Get(kFew)->FindShopItem(1103)->Quantity(), 1);
  EXPECT_NEAR(Get(kFew)->LastSeconds(), 300, 1e-3);
  EXPECT_EQ(Get(77), nullptr);
  // The made shop's offers tell it.
  int updated = 0;
  Store().OnShopItemUpdated.Add([&](Shop& shop, ShopItem&) { updated += shop.Id() == kFew; });
  Get(kFew)->FindShopItem(1103)->AddQuantity(-1);
  EXPECT_EQ(updated, 1);
}

}  // namespace
}  // namespace cloud_test
