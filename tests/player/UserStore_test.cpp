/*
 * Drives the UserStore singleton over package groups defined by the base fixture, and checks when
 * groups are made, what a purchase changes, how promotions end and what is saved or mirrored to
 * the cloud. Groups that keep their packages exist from the load, while refreshing ones are built
 * by UpdateLogin or taken from a cloud document. Restart reloads the store from what was saved, so
 * a pointer taken before it does not show the loaded state and tests look packages up again. The
 * dirty flag tells whether a change still waits for the periodic save.
 */
#include "player/UserStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/FlowErrors.h"
#include "player/InventoryDesign.h"
#include "player/UserInventory.h"

namespace cloud_test {
namespace {

using zelko::InStorePackage;
using zelko::UserStore;

class UserStoreTest : public InventoryTest {
 protected:
  void TearDown() override {
    // The probe is a member of the fixture and the store holds only its address, so it is taken
    // out before the base class tears down. This also runs for tests that never subscribed it.
    if (UserStore::Ins()) UserStore::Ins()->Unsubscribe(&probe_);
    InventoryTest::TearDown();
  }
  static UserStore& Store() { return *UserStore::Ins(); }
  static std::vector<int32_t> Packages(int32_t groupId) {
    std::vector<int32_t> out;
    for (const auto& p : Store().FindByGroup(groupId)) out.push_back(p->detailId);
    return out;
  }
  // The factory and the updater have to be in place before the document is loaded, since loading
  // is what fills the document from the store or the store from the document.
  std::shared_ptr<zelko::FirestoreUserData> Connect() {
    RegisterFactory();
    Store().CreateRemoteUpdater();
    return LoadDocument();
  }
  Probe probe_;
};

TEST_F(UserStoreTest, GroupsThatKeepTheirPackagesAreMadeAtLoad) {
  EXPECT_EQ(Packages(inv::kShopGroup), (std::vector<int32_t>{10, 11, 12}));
  EXPECT_FALSE(Store().FindGroup(inv::kDailyGroup)) << "refreshing groups wait for a login pass";
  // Unlike FindGroup, which returns an empty pointer for a group that is not made yet, this lookup
  // throws.
  EXPECT_THROW(Store().FindActiveInGroup(inv::kDailyGroup), platform::NullReferenceException);
  const auto p10 = Store().Find(10);
  EXPECT_TRUE(p10->Active());
  EXPECT_TRUE(p10->Available());
  EXPECT_EQ(p10->Quantity(), -1);
  EXPECT_EQ(p10->Group()->ToString(), "Shop");
  EXPECT_EQ(p10->OriginProductId(), "p10");
  EXPECT_EQ(p10->RewardDetail()->currencies.size(), 1u) << "the definition's first bundle";
  EXPECT_FALSE(p10->InPromotion());
  // Without a promotion the end lies at the start of the day before, so a comparison with the
  // current time finds it over.
  EXPECT_EQ(p10->PromotionEndTime(), StartLocal().Date().AddDays(-1));
  EXPECT_EQ(Store().FindActiveInGroup(inv::kShopGroup).size(), 3u);
  EXPECT_FALSE(Store().HaveFreePackage(inv::kShopGroup));
}

TEST_F(UserStoreTest, APromotionSellsItsOwnProductUntilItEnds) {
  const auto p11 = Store().Find(11);
  EXPECT_TRUE(p11->InPromotion());
  EXPECT_EQ(p11->PromotionEndTime(), StartLocal().AddMinutes(30));
  EXPECT_EQ(p11->AvailableProductId(), "p11promo");
  EXPECT_NEAR(p11->PromotionLastSeconds(), 1800, 1);
  // 29 of the 30 minutes leave the promotion running. Two more make 31, and the remaining time
  // falls to about -60 seconds.
  Advance(29 * 60, 1);
  EXPECT_EQ(p11->AvailableProductId(), "p11promo");
  Advance(2 * 60, 1);
  EXPECT_FALSE(p11->InPromotion());
  EXPECT_EQ(p11->AvailableProductId(), "p11");
  EXPECT_LT(p11->PromotionLastSeconds(), 0);
}

TEST_F(UserStoreTest, APurchaseIsCountedAndSavedAtOnce) {
  const auto p11 = Store().Find(11);
  const auto p10 = Store().Find(10);
  int updated = 0;
  auto c = Store().onPackageUpdated.Connect([&](const auto&) { ++updated; });
  Store().Subscribe(&probe_, std::string("11"), std::string("1"));
  probe_.count = 0;
  Store().UpdateBuyPackage(p11);
  Store().UpdateBuyPackage(p10);
  // A null package is ignored: the total stays at the two real purchases.
  Store().UpdateBuyPackage(nullptr);
  EXPECT_EQ(Store().TotalBuy(), 2);
  EXPECT_EQ(p11->Quantity(), 0);
  EXPECT_TRUE(p11->OutStock());
  EXPECT_FALSE(p11->Available());
  EXPECT_EQ(p11->PurchaseCount(), 1);
  EXPECT_EQ(p10->Quantity(), -1) << "unlimited stays unlimited";
  EXPECT_EQ(updated, 2);
  EXPECT_EQ(probe_.count, 2);
  // The purchase has already been written, so the restart below needs neither Save nor time for
  // the periodic one.
  EXPECT_FALSE(Store().dirty);
  Restart();
  EXPECT_EQ(Store().TotalBuy(), 2);
  EXPECT_EQ(Store().Find(11)->Quantity(), 0);
  EXPECT_EQ(Store().Find(11)->PurchaseCount(), 1);
}

TEST_F(UserStoreTest, TheFirstLoginPassBuildsTheRefreshingGroups) {
  std::vector<int32_t> refreshed;
  auto c = Store().onGroupRefreshed.Connect([&](const auto& group) { refreshed.push_back(group->id); });
  Store().UpdateLogin();
  EXPECT_EQ(refreshed, (std::vector<int32_t>{inv::kDailyGroup, inv::kOffersGroup, inv::kPinnedGroup}));
  const auto daily = Packages(inv::kDailyGroup);
  ASSERT_EQ(daily.size(), 3u);
  // The first two places are fixed and only the third is drawn, from 22 to 26, so the test accepts
  // a range there.
  EXPECT_EQ(daily[0], 20);
  EXPECT_EQ(daily[1], 21);
  EXPECT_GE(daily[2], 22);
  EXPECT_LE(daily[2], 26);
  EXPECT_EQ(Packages(inv::kPinnedGroup), (std::vector<int32_t>{40, 41, 42, 43})) << "every package always shown";
  EXPECT_EQ(Packages(inv::kOffersGroup), (std::vector<int32_t>{30, 31}));
  const auto group = Store().FindGroup(inv::kDailyGroup);
  // The group falls due at the next local midnight, not 24 hours after it was built.
  EXPECT_EQ(group->refreshTime.LocalTime(), StartLocal().Date().AddDays(1));
  EXPECT_TRUE(group->Refreshable());
  EXPECT_EQ(group->layerId, -1);
  EXPECT_TRUE(Store().dirty);

  // Not due yet: a new day's pass only tells the observers.
  const auto before = Store().Find(20);
  Store().Subscribe(&probe_, std::string("2"));
  probe_.count = 0;
  Store().UpdateNewDayLogin();
  EXPECT_EQ(Store().Find(20), before);
  EXPECT_EQ(probe_.count, 1);
  EXPECT_EQ(refreshed.size(), 3u);

  // Due the next day: rebuilt with fresh records.
  before->UpdateBuy();
  // A full day passes the next midnight whatever the starting hour. The pass then refreshes three
  // groups again, 3 + 3 = 6.
  Advance(24 * 3600, 60);
  Store().UpdateNewDayLogin();
  EXPECT_NE(Store().Find(20), before);
  EXPECT_EQ(Store().Find(20)->PurchaseCount(), 0);
  EXPECT_EQ(refreshed.size(), 6u);
}

TEST_F(UserStoreTest, ANewPackageJoinsAnUnlimitedGroupAtTheNextLoginAndIsSaved) {
  Store().UpdateLogin();
  Store().Save();
  auto packages = PackageAssetJson();
  packages["datas"].push_back(Package(32, inv::kOffersGroup, "p32"));
  Write("IAPPackageAsset", packages);
  // The save was made before package 32 was defined, so the loaded group lacks it until the login
  // pass compares the group with its definition.
  Restart();
  int updated = 0;
  auto c = Store().onPackageUpdated.Connect([&](const auto&) { ++updated; });
  // Cleared so that the flag checked below can only come from adding the package.
  Store().dirty = false;
  Store().UpdateLogin();
  EXPECT_EQ(Packages(inv::kOffersGroup), (std::vector<int32_t>{30, 31, 32}));
  EXPECT_EQ(updated, 1);
  EXPECT_TRUE(Store().dirty);
  Advance(25, 1);  // the periodic save
  Restart();
  EXPECT_TRUE(Store().Find(32));
}

TEST_F(UserStoreTest, RandomRewardsAreRolledOnActivationAndKept) {
  const auto p12 = Store().Find(12);
  ASSERT_EQ(p12->rewards.size(), 1u);
  // Rewards are held by their base type. The cast gives null for another kind of reward, which the
  // next check turns into a clear failure.
  const auto rolled = std::dynamic_pointer_cast<zelko::ItemReward>(p12->rewards[0]);
  ASSERT_TRUE(rolled);
  EXPECT_EQ(rolled->type, zelko::ItemRewardType::Specific);
  EXPECT_EQ(rolled->contentId, inv::kElixir);
  ASSERT_EQ(p12->RewardDetail()->items.size(), 1u);
  // The rolled result lives in the player's record. Writing it into the shared definition would
  // fix the reward for every later roll.
  EXPECT_EQ(p12->RewardDetail()->items[0]->contentId, inv::kElixir);
  // The definition's own bundle still names the table.
  EXPECT_EQ(p12->Detail()->rewards[0]->items[0]->type, zelko::ItemRewardType::Random);
  Store().Save();
  Restart();
  const auto back = Store().Find(12);
  ASSERT_EQ(back->RewardDetail()->items.size(), 1u);
  EXPECT_EQ(back->RewardDetail()->items[0]->contentId, inv::kElixir);
  EXPECT_EQ(back->RewardDetail()->items[0]->type, zelko::ItemRewardType::Specific);
  EXPECT_EQ(back->RewardDetail()->items[0]->amount.min, 2);
}

TEST_F(UserStoreTest, ActivatingAnActivePackageChangesNothing) {
  int updated = 0;
  auto c = Store().onPackageUpdated.Connect([&](const auto&) { ++updated; });
  Store().dirty = false;
  EXPECT_EQ(Store().FindAndActive(10), Store().Find(10));
  // An unknown id gives null and, like the package that is already active, causes neither an event
  // nor a save.
  EXPECT_EQ(Store().FindAndActive(999), nullptr);
  EXPECT_EQ(updated, 0);
  EXPECT_FALSE(Store().dirty);
  // A record switched off is switched on again, once.
  Store().Find(10)->active = false;
  EXPECT_TRUE(Store().FindAndActive(10)->Active());
  EXPECT_EQ(updated, 1);
  EXPECT_TRUE(Store().dirty);
}

TEST_F(UserStoreTest, TheCloudDocumentHoldsTheSyncedGroups) {
  UseRemoteStorage();
  Restart();
  Store().UpdateLogin();
  const auto doc = Connect();
  ASSERT_TRUE(doc && doc->Stores);
  std::set<std::string> stores;
  for (const auto& [key, store] : *doc->Stores) stores.insert(key);
  // The daily group, key "2", was built by the login pass but is not synced, so it stays out of
  // the created document.
  EXPECT_EQ(stores, (std::set<std::string>{"1", "3"}));
  EXPECT_EQ(doc->Stores->at("1").Packages.size(), 3u);
  EXPECT_EQ(doc->Stores->at("1").Packages.at("11").Quantity, 1);
  EXPECT_TRUE(doc->requests.contains("Stores"));
  // Nothing has been bought yet. The first purchase queues the total together with the path of the
  // package.
  EXPECT_FALSE(doc->requests.contains("TotalPurchase"));
  doc->requests.clear();

  Store().UpdateBuyPackage(Store().Find(11));
  EXPECT_EQ(doc->requests.at("Stores.1.Packages.11")["Quantity"], 0);
  EXPECT_EQ(doc->requests.at("TotalPurchase"), 1);
  EXPECT_EQ(doc->Stores->at("1").Packages.at("11").PurchaseCount, 1);

  // A rebuilt group is written whether it is synced or not.
  doc->requests.clear();
  Advance(24 * 3600, 60);
  Store().UpdateNewDayLogin();
  EXPECT_TRUE(doc->requests.contains("Stores.2"));
  EXPECT_TRUE(doc->requests.contains("Stores.3"));
}

TEST_F(UserStoreTest, AReadDocumentRestoresTheStore) {
  UseRemoteStorage();
  Restart();
  const auto end = StartLocal().AddHours(5);
  // The package values are id, active, quantity, purchase count and promotion end, each checked
  // below. Package 77 and group 555 have no definition and must be dropped.
  zelko::RemoteStore offers(inv::kOffersGroup, 4, StartLocal().AddDays(2),
                            {{"31", zelko::RemoteInStorePackage(31, false, 3, 2, end)},
                             {"77", zelko::RemoteInStorePackage(77, true, 1, 1, end)}});
  zelko::RemoteStore gone(555, -1, StartLocal());
  zelko::FirestoreUserData written;
  written.Stores = std::map<std::string, zelko::RemoteStore>{{"3", offers}, {"555", gone}};
  written.TotalPurchase = 4;
  // Stored before Connect, so that loading finds a document and restores from it instead of
  // creating one from the store.
  store_->documents["Users/u1"] = written.ToDocument();
  Store().dirty = false;
  ASSERT_TRUE(Connect());
  EXPECT_EQ(Store().TotalBuy(), 4);
  const auto group = Store().FindGroup(inv::kOffersGroup);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->refreshTime.LocalTime(), StartLocal().AddDays(2));
  EXPECT_EQ(group->layerId, -1) << "the layer is not read back";
  const auto p31 = Store().Find(31);
  ASSERT_TRUE(p31);
  EXPECT_FALSE(p31->Active());
  EXPECT_EQ(p31->Quantity(), 3);
  EXPECT_EQ(p31->PurchaseCount(), 2);
  EXPECT_EQ(p31->PromotionEndTime(), end);
  EXPECT_FALSE(Store().Find(77));
  EXPECT_FALSE(Store().FindGroup(555));
  // Taking over the document's values does not count as a change by the player, so no save is
  // requested.
  EXPECT_FALSE(Store().dirty);
}

}  // namespace
}  // namespace cloud_test
