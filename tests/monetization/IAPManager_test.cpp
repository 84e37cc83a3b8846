/*
 * Runs the purchase manager against the local store and checks what the player, the listeners, the
 * revenue events and the store's ledger hold afterwards. A purchase begins with DoPurchase and
 * then waits in the store until the test confirms, refuses or defers it; the answer travels back
 * through the manager, which grants the package and tells the listeners. Restart followed by Start
 * plays the next launch of the game, where payments still pending in the ledger are delivered
 * again. The recorded hooks outlive a Restart, so tests clear them before checking what the new
 * launch reports.
 */
#include "monetization/iap/IAPManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "platform/Application.h"
#include "platform/LocalStore.h"
#include "platform/PlayerPrefs.h"
#include "player/InventoryDesign.h"
#include "player/UserCurrency.h"
#include "player/UserStore.h"
#include "support/TrackingProbe.h"

namespace cloud_test {
namespace {

using platform::LocalStore;
using platform::PurchaseFailureReason;
using platform::StoreProduct;
using zelko::IAPManager;
using zelko::UserStore;

// Writes down every hook it hears, in order.
class RecordingListener : public zelko::IPurchaseListener {
 public:
  std::vector<std::string> heard;
  // Runs after the entry is written, so whatever a test does inside it is recorded behind the
  // "completed" line.
  std::function<void()> onCompleted;
  void OnPurchaseBegin() override { heard.push_back("begin"); }
  void OnPurchaseFailed(const StoreProduct& p, PurchaseFailureReason r) override {
    heard.push_back(std::string("failed ") + p.id + " " + platform::ToString(r));
  }
  void OnPurchaseCompleted(const StoreProduct& p, const StoreProduct&) override {
    heard.push_back("completed " + p.id);
    if (onCompleted) onCompleted();
  }
  void OnRestorePurchaseBegin() override { heard.push_back("restore begin"); }
  void OnRestorePurchaseFailed() override { heard.push_back("restore failed"); }
  void OnRestorePurchaseSuccess(int32_t n) override { heard.push_back("restore success " + std::to_string(n)); }
};

// A store listener that takes the payment and then dies before anything is granted.
class KilledListener : public platform::IStoreListener {
 public:
  void OnInitialized() override {}
  void OnInitializeFailed(platform::InitializationFailureReason, const std::string&) override {}
  platform::PurchaseProcessingResult ProcessPurchase(const StoreProduct&) override {
    // Pending keeps the transaction in the store's ledger, which is how a payment taken but not
    // granted is set up.
    return platform::PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(const StoreProduct&, PurchaseFailureReason) override {}
  void OnPurchaseDeferred(const StoreProduct&) override {}
};

class IAPManagerTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    // Written before the manager's Init, which builds its catalogue from this asset; a test
    // wanting other packages overwrites it before calling Start.
    Write("IAPPackageAsset", Packages());
  }
  // Package 12 is sold once and for good.
  static nlohmann::json Packages() {
    // Starts from the shared asset and changes package 12 alone. Its type 1 is why a restore
    // replays p12 but not the consumable p10.
    auto asset = PackageAssetJson();
    for (auto& p : asset["datas"])
      if (p["id"] == 12) p["type"] = 1;
    return asset;
  }
  void TearDown() override {
    // The manager holds a plain pointer to a member of this fixture, so it has to be dropped
    // before the fixture goes. A test may end with no manager, hence the null check.
    if (auto* m = IAPManager::Existing()) m->RemoveListener(&listener_);
    InventoryTest::TearDown();
  }
  IAPManager& Start() {
    test_support::TrackingProbe::Start();
    auto* m = IAPManager::Ins();
    // Added before Init because Init itself can deliver pending payments, and their "completed"
    // would otherwise go unheard. Calling Start twice without a Restart would register the
    // listener twice and double every entry.
    m->AddListener(&listener_);
    m->Init();
    return *m;
  }
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  static UserStore& Store() { return *UserStore::Ins(); }
  static int Revenues() {
    const auto& e = test_support::TrackingProbe::Events();
    return static_cast<int>(std::count_if(e.begin(), e.end(), [](const auto& ev) { return ev.name == "in_app_purchase"; }));
  }
  bool Logged(const std::string& text) const { return log_.Contains(text); }
  test_support::LogCapture log_;
  RecordingListener listener_;
};

TEST_F(IAPManagerTest, TheCatalogueHoldsEveryPackageProductAndItsPromotion) {
  auto& m = Start();
  EXPECT_TRUE(m.InitializationComplete);
  EXPECT_NE(m.GetProduct("p10"), nullptr);
  EXPECT_NE(m.GetProduct("p11promo"), nullptr);
  EXPECT_EQ(m.GetProduct("p11promo")->type, m.GetProduct("p11")->type);
  EXPECT_EQ(m.GetProduct(""), nullptr);
  EXPECT_EQ(m.GetProduct("nothing"), nullptr);
  // Products without a package are not for sale.
  m.DoPurchase(std::string("nothing"));
  // An unknown id is turned down before the purchase begins, so there is no begin hook, no failure
  // hook and nothing left in progress.
  EXPECT_TRUE(Logged("No product has id nothing"));
  EXPECT_FALSE(m.PurchaseInProgress());
  EXPECT_TRUE(listener_.heard.empty());
}

TEST_F(IAPManagerTest, WithoutPackagesTheStoreNeverStarts) {
  // Replaces the asset written in SetUp with a valid but empty one, so Init has nothing to offer
  // and leaves InitializationComplete false.
  Write("IAPPackageAsset", nlohmann::json{{"datas", nlohmann::json::array()}, {"groups", nlohmann::json::array()}});
  auto& m = Start();
  EXPECT_FALSE(m.InitializationComplete);
  EXPECT_EQ(m.GetProduct("p10"), nullptr);
}

TEST_F(IAPManagerTest, APurchaseIsGrantedOnceDoubledOnTheGroupsFirstBuy) {
  auto& m = Start();
  const double before = Coins();
  const auto p10 = Store().Find(10);
  m.DoPurchase(p10);
  EXPECT_TRUE(m.PurchaseInProgress());
  // A second request while the first waits is dropped.
  m.DoPurchase(p10);
  EXPECT_TRUE(Logged("Please wait, purchase in progress"));
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin"}));
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "completed p10"}));
  EXPECT_FALSE(m.PurchaseInProgress());
  // The package stays readable after the purchase has ended; it is the same object that was passed
  // to DoPurchase.
  EXPECT_EQ(m.PurchasedPackage(), p10);
  // The package pays 100 coins and the group's first buy doubles it to 200. The second buy below
  // adds a plain 100, which makes 300.
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(p10->PurchaseCount(), 1);
  EXPECT_EQ(Store().TotalBuy(), 1);
  EXPECT_EQ(Revenues(), 1);
  // The manager answered that the purchase is complete, so the store has nothing left to deliver
  // at a later start.
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());

  m.DoPurchase(p10);
  LocalStore::Confirm();
  EXPECT_EQ(Coins(), before + 300) << "the second buy is not doubled";
  EXPECT_EQ(Revenues(), 2);
}

TEST_F(IAPManagerTest, ARefusedOrDeferredPurchase) {
  auto& m = Start();
  const double before = Coins();
  m.DoPurchase(Store().Find(10));
  LocalStore::Refuse(PurchaseFailureReason::UserCancelled);
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "failed p10 UserCancelled"}));
  EXPECT_FALSE(m.PurchaseInProgress());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Revenues(), 0);

  listener_.heard.clear();
  m.DoPurchase(Store().Find(10));
  LocalStore::Defer();
  EXPECT_TRUE(Logged("Purchase deferred: p10"));
  // Deferring does not end the purchase: no hook is called and the manager stays busy until the
  // store gives its final answer.
  EXPECT_TRUE(m.PurchaseInProgress());
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "completed p10"}));
  // Still doubled: the refused attempt above did not use up the group's first buy.
  EXPECT_EQ(Coins(), before + 200);
}

TEST_F(IAPManagerTest, APaymentWhoseGrantWasKilledIsGrantedExactlyOnceAtTheNextStart) {
  const double before = Coins();
  {
    // The store is given this listener's address, so Shutdown has to come before the end of the
    // block.
    KilledListener dead;
    LocalStore::Initialize(&dead, {{"p10", platform::StoreProductType::Consumable}});
    LocalStore::InitiatePurchase("p10");
    LocalStore::Confirm();
    LocalStore::Shutdown();
  }
  EXPECT_EQ(LocalStore::PendingTransactions().size(), 1u);
  Restart();
  Start();
  // There is no "begin", because this delivery came from the ledger and not from a request by the
  // player.
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"completed p10"}));
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
  // A second launch shows that the late grant also settled the transaction; otherwise the coins
  // would rise again.
  Restart();
  Start();
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(Revenues(), 0) << "nothing was reported again";
}

TEST_F(IAPManagerTest, AGrantWhoseAnswerNeverReachedTheStoreIsNotGrantedAgain) {
  // Granted, but killed before the store heard "complete": the store delivers it again.
  class AnswerLost : public KilledListener {
   public:
    platform::PurchaseProcessingResult ProcessPurchase(const StoreProduct& p) override {
      // The manager grants in full, but its answer is thrown away and the store is told Pending
      // instead.
      IAPManager::Ins()->ProcessPurchase(p);
      return platform::PurchaseProcessingResult::Pending;
    }
  } lost;
  const double before = Coins();
  Start();
  // Comes after Start, so that this listener takes the manager's place at the store while the
  // manager is already set up to grant.
  LocalStore::Initialize(&lost, {{"p10", platform::StoreProductType::Consumable}});
  LocalStore::InitiatePurchase("p10");
  LocalStore::Confirm();
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(LocalStore::PendingTransactions().size(), 1u);
  listener_.heard.clear();
  Restart();
  Start();
  EXPECT_EQ(Coins(), before + 200);
  // The repeated delivery is recognised as already granted: it is settled with the store without
  // coins and without a hook.
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
  EXPECT_TRUE(listener_.heard.empty());
}

TEST_F(IAPManagerTest, APaidPurchaseWithoutItsPackageStaysPendingUntilItCanBeGranted) {
  auto& m = Start();
  Store().UpdateLogin();
  // A daily package that was not drawn has no record.
  int32_t missing = 0;
  // Stops at the first id the player has no record of. If 22 and 23 were drawn and 24 was not,
  // missing is 24 and the product is "p24".
  for (int id = 22; id <= 26 && !missing; ++id)
    if (!Store().Find(id)) missing = id;
  ASSERT_NE(missing, 0);
  const std::string product = "p" + std::to_string(missing);
  // Bought by product id, since there is no package record to pass. The product is still in the
  // catalogue, so the store takes the payment.
  m.DoPurchase(product);
  LocalStore::Confirm();
  EXPECT_TRUE(Logged("Can not find In Store Package with product id " + product + " in User Store"));
  EXPECT_EQ(listener_.heard.back(), "failed " + product + " ProductUnavailable");
  // The player has paid, so the listeners hear a failure while the transaction is kept for a later
  // grant. Revenue and the buy count wait for that grant too.
  EXPECT_EQ(LocalStore::PendingTransactions().size(), 1u);
  EXPECT_EQ(Revenues(), 0);
  EXPECT_EQ(Store().TotalBuy(), 0);

  // Once the package is there, the next start grants it.
  auto detail = zelko::IAPPackageAsset::Ins()->Find(product);
  Store().Add(std::make_shared<zelko::InStorePackage>(detail));
  listener_.heard.clear();
  // A second Init on the same manager is enough to have the pending payment delivered again.
  m.Init();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"completed " + product}));
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
  EXPECT_EQ(Store().TotalBuy(), 1);
  EXPECT_EQ(Revenues(), 1);
}

TEST_F(IAPManagerTest, ARestoreReplaysOnlyWhatLastsAndGrantsNothingTwice) {
  auto& m = Start();
  m.DoPurchase(Store().Find(12));
  LocalStore::Confirm();
  m.DoPurchase(Store().Find(10));
  LocalStore::Confirm();
  const int bought = Store().TotalBuy();
  listener_.heard.clear();
  m.RestoreTransaction();
  EXPECT_FALSE(m.PurchaseRestoring);
  // The count is 1 because p12 lasts and the consumable p10 does not. The replayed p12 brings no
  // "completed" entry, as nothing is granted for it.
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"restore begin", "restore success 1"}));
  EXPECT_EQ(Store().TotalBuy(), bought);
  EXPECT_EQ(Revenues(), 2);

  listener_.heard.clear();
  LocalStore::FailNextRestore();
  m.RestoreTransaction();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"restore begin", "restore failed"}));
}

TEST_F(IAPManagerTest, ListenersMayLeaveOrBuyAgainInsideAHook) {
  auto& m = Start();
  RecordingListener other;
  m.AddListener(&other);
  // Registered twice on purpose: each registration is told separately, so every hook reaches this
  // listener two times.
  m.AddListener(&other);
  listener_.onCompleted = [&] {
    // The listener leaves while its own hook is running, and the others must still be told. The
    // purchase asked for next is dropped, which is why the list below has no third "begin".
    m.RemoveListener(&listener_);
    m.DoPurchase(Store().Find(10));
  };
  m.DoPurchase(Store().Find(10));
  LocalStore::Confirm();
  EXPECT_TRUE(Logged("Please wait, purchase in progress")) << "in progress until every listener was told";
  EXPECT_EQ(other.heard, (std::vector<std::string>{"begin", "begin", "completed p10", "completed p10"}));
  m.RemoveListener(&other);
  m.DoPurchase(Store().Find(10));
  // Four entries from the first purchase plus one "begin": RemoveListener took away a single
  // registration, not both.
  EXPECT_EQ(other.heard.size(), 5u) << "one registration is left";
  // The listener is a local, so its last registration goes before the waiting purchase is refused
  // and before the test returns.
  m.RemoveListener(&other);
  LocalStore::Refuse();
}

TEST_F(IAPManagerTest, PurchasedProductsAreKeptInThePreferences) {
  platform::PlayerPrefs::SetString(zelko::PurchasedProducts::key, "[1,\"a\"]");
  const auto& ids = zelko::PurchasedProducts::ProductIds();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_FALSE(ids[0].has_value());
  EXPECT_EQ(ids[1], "a");
  zelko::PurchasedProducts::AddProduct("b");
  zelko::PurchasedProducts::AddProduct("b");
  EXPECT_TRUE(zelko::PurchasedProducts::ExistProduct("b"));
  EXPECT_FALSE(zelko::PurchasedProducts::ExistProduct("B"));
  // The stored number 1 is no string, so it keeps its place as an empty entry and is written back
  // as null. Adding "b" twice keeps both, and the lookup minds upper and lower case.
  EXPECT_EQ(platform::PlayerPrefs::GetString(zelko::PurchasedProducts::key), "[null,\"a\",\"b\",\"b\"]");
}

// Two subscriptions of the shop, p13 (monthly) and p14 (yearly), each paying coins.
class IAPSubscriptionTest : public IAPManagerTest {
 protected:
  void SetUp() override {
    IAPManagerTest::SetUp();
    // Builds on the same packages and writes the whole asset again over the one from the base
    // SetUp, so packages 10 to 12 remain on sale.
    auto asset = Packages();
    for (const auto& [id, product] : {std::pair{13, "p13"}, std::pair{14, "p14"}}) {
      auto sub = Package(id, inv::kShopGroup, product);
      sub["type"] = 2;
      sub["rewards"] = nlohmann::json::array({CoinBundle(10)});
      asset["datas"].push_back(sub);
    }
    Write("IAPPackageAsset", asset);
  }
};

TEST_F(IAPSubscriptionTest, ASubscriptionIsBoughtReadAtTheNextStartAndRestoredWithoutASecondGrant) {
  LocalStore::SetSubscriptionPeriod("p13", platform::TimeSpan::FromHours(1));
  auto& m = Start();
  EXPECT_TRUE(Logged("p13|False"));
  EXPECT_EQ(m.GetSubscriptionInfo("p13"), nullptr);
  const double before = Coins();
  m.DoPurchase(Store().Find(13));
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "completed p13"}));
  EXPECT_EQ(Coins(), before + 20) << "doubled on the group's first buy";
  const auto* info = m.GetSubscriptionInfo("p13");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->IsSubscribed());
  // The one hour set before Start comes back as 3600 seconds between purchase and expiry.
  EXPECT_EQ((info->expireDate - info->purchaseDate).TotalSeconds(), 3600);

  // A new process reads the subscription from the catalogue's receipt; nothing is delivered again.
  Restart();
  LocalStore::SetSubscriptionPeriod("p13", platform::TimeSpan::FromHours(1));
  listener_.heard.clear();
  auto& again = Start();
  EXPECT_TRUE(listener_.heard.empty());
  EXPECT_TRUE(Logged("p13|True|True"));
  ASSERT_NE(again.GetSubscriptionInfo("p13"), nullptr);
  EXPECT_TRUE(again.GetSubscriptionInfo("p13")->IsSubscribed());

  again.RestoreTransaction();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"restore begin", "restore success 1"}));
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(Store().TotalBuy(), 1);
  EXPECT_EQ(Revenues(), 0);

  // One second past the 3600 of the period, so the same subscription now reads as expired.
  Advance(3601, 10);
  EXPECT_TRUE(again.GetSubscriptionInfo("p13")->IsExpired());
}

TEST_F(IAPSubscriptionTest, ASubscriptionChangeEndsTheOldOneWhenTheNewOneIsPaid) {
  auto& m = Start();
  // The new product comes first and the old one second. Without an owned old subscription no
  // purchase is started.
  m.UpdateSubscription("p14", "p13");
  EXPECT_TRUE(Logged("p13 is not an owned subscription"));
  EXPECT_FALSE(LocalStore::HasWaitingPurchase());

  m.DoPurchase(Store().Find(13));
  LocalStore::Confirm();
  listener_.heard.clear();
  m.UpdateSubscription("p14", "p13");
  EXPECT_TRUE(Logged("Update Subscription from p13 to p14"));
  EXPECT_TRUE(Logged("Current Production Info {"));
  ASSERT_TRUE(LocalStore::HasWaitingPurchase());
  EXPECT_TRUE(m.GetSubscriptionInfo("p13")->IsSubscribed()) << "until the new one is paid";
  LocalStore::Confirm();
  // A subscription change is not announced with "begin"; the listeners hear just its completion.
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"completed p14"}));
  ASSERT_NE(m.GetSubscriptionInfo("p14"), nullptr);
  EXPECT_TRUE(m.GetSubscriptionInfo("p14")->IsSubscribed());
  ASSERT_NE(m.GetSubscriptionInfo("p13"), nullptr);
  // Paying for p14 cancels p13 at once, although its own period has not run out.
  EXPECT_TRUE(m.GetSubscriptionInfo("p13")->cancelled);
  EXPECT_TRUE(m.GetSubscriptionInfo("p13")->IsExpired());
  EXPECT_EQ(Store().TotalBuy(), 2);

  m.UpdateSubscription("p14", "nothing");
  EXPECT_TRUE(Logged("No product has id nothing"));
}

TEST_F(IAPManagerTest, OnlyReceiptsTheSubscriptionReaderUnderstandsAreRead) {
  struct Case {
    std::string receipt;
    bool readable;
    std::string logged;
  };
  // Google's payload is JSON held as a string inside the receipt's JSON, so it is dumped once here
  // and again as part of the receipt.
  const std::string google = nlohmann::json{{"json", "{}"}, {"signature", ""}}.dump();
  // A receipt needs both a store and a payload that is not null, and Google's payload also needs
  // its inner json field. The Apple and Amazon rows pass with arbitrary text, so the check does
  // not judge the payload itself.
  const std::vector<Case> cases = {
      {R"({"Store":"GooglePlay"})", false, "The product receipt does not contain enough information"},
      {R"({"Payload":"x"})", false, "The product receipt does not contain enough information"},
      {R"(not json)", false, "The product receipt does not contain enough information"},
      {R"({"Store":"AppleAppStore","Payload":null})", false, ""},
      {nlohmann::json{{"Store", "GooglePlay"}, {"Payload", google}}.dump(), true, ""},
      {R"({"Store":"GooglePlay","Payload":"{\"signature\":\"\"}"})", false,
       "The product receipt does not contain enough information, the 'json' field is missing"},
      {R"({"Store":"AppleAppStore","Payload":"MIIT"})", true, ""},
      {R"({"Store":"AmazonApps","Payload":"a"})", true, ""},
      {R"({"Store":"MacAppStore","Payload":"a"})", true, ""},
      {R"({"Store":"fake","Payload":"ThisIsFakeReceiptData"})", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.receipt);
    // Several rows expect the same message, so one left over from an earlier row would hide a
    // missing log.
    log_.Clear();
    EXPECT_EQ(IAPManager::CanCreateSubscriptionManager(c.receipt), c.readable);
    if (!c.logged.empty()) {
      EXPECT_TRUE(Logged(c.logged));
    }
  }
}

TEST_F(IAPManagerTest, APromotionalPurchaseIsHeldThenContinuedAndGrantedOnce) {
  // Set before Start, because the interceptor is put in place while the manager initializes.
  zelko::GlobalConfig::Ins()->appStorePromotionPurchase = true;
  auto& m = Start();
  EXPECT_TRUE(Logged("Setting Apple promotional purchase interceptor callback"));
  EXPECT_TRUE(Logged("IAPManager Initialized"));
  EXPECT_TRUE(LocalStore::StorePromotionVisible("p10"));
  const double before = Coins();

  LocalStore::StartPromotionalPurchase("p10");
  EXPECT_TRUE(Logged("Attempted promotional purchase: p10"));
  EXPECT_TRUE(Logged("Continuing promotional purchases in 5 seconds"));
  EXPECT_EQ(LocalStore::HeldPromotionalPurchases(), (std::vector<std::string>{"p10"}));
  // Game time: a slowed game waits longer.
  platform::Time::set_timeScale(0.5f);
  // At half speed 9.5 seconds are 4.75 of game time, short of the 5 to wait; one more second makes
  // 5.25 and the purchase continues.
  Advance(9.5);
  EXPECT_FALSE(LocalStore::HasWaitingPurchase());
  Advance(1);
  EXPECT_TRUE(Logged("Continuing promotional purchases now"));
  EXPECT_TRUE(LocalStore::HeldPromotionalPurchases().empty());
  ASSERT_TRUE(LocalStore::HasWaitingPurchase());
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"completed p10"}));
  EXPECT_EQ(m.PurchasedPackage(), nullptr) << "the player started nothing";
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(Revenues(), 1);

  Restart();
  listener_.heard.clear();
  Start();
  EXPECT_TRUE(listener_.heard.empty());
  EXPECT_EQ(Coins(), before + 200);
}

TEST_F(IAPManagerTest, WithoutTheInterceptorAPromotedPurchaseStartsAtOnce) {
  Start();
  EXPECT_FALSE(LocalStore::StorePromotionVisible("p10"));
  LocalStore::StartPromotionalPurchase("p10");
  EXPECT_FALSE(Logged("Attempted promotional purchase"));
  ASSERT_TRUE(LocalStore::HasWaitingPurchase());
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"completed p10"}));
}

TEST_F(IAPManagerTest, AnotherDeliveryLeavesThePlayersPurchaseAndItsPackageInProgress) {
  auto& m = Start();
  // Bought first so that the restore below has something to replay.
  m.DoPurchase(Store().Find(12));
  LocalStore::Confirm();
  const auto p10 = Store().Find(10);
  m.DoPurchase(p10);
  // A restore replays p12 while the player's p10 waits.
  m.RestoreTransaction();
  EXPECT_TRUE(m.PurchaseInProgress());
  LocalStore::Confirm();
  EXPECT_FALSE(m.PurchaseInProgress());
  // The replay of p12 has neither ended the waiting purchase nor put its own package in place of
  // p10.
  EXPECT_EQ(m.PurchasedPackage(), p10);
  EXPECT_EQ(p10->PurchaseCount(), 1);
}

TEST_F(IAPManagerTest, AFailedPurchaseLogsTheStoresCodeAndDescription) {
  auto& m = Start();
  m.DoPurchase(Store().Find(10));
  LocalStore::Refuse(PurchaseFailureReason::PaymentDeclined, "card declined");
  EXPECT_TRUE(Logged("Purchase failed: p10"));
  EXPECT_TRUE(Logged("Store specific error code: ERROR"));
  EXPECT_TRUE(Logged("Purchase failure description message: card declined"));
  EXPECT_EQ(listener_.heard.back(), "failed p10 PaymentDeclined");
}

TEST_F(IAPManagerTest, APaymentThatCanNotBeRecordedIsNotTakenAndFailsThePurchase) {
  auto& m = Start();
  const double before = Coins();
  // The ledger can not be written (a full disk, a read-only folder): here a folder stands in its way.
  std::filesystem::create_directory(dir_.path() / "local_store_ledger.json");
  m.DoPurchase(Store().Find(10));
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "failed p10 PurchasingUnavailable"}));
  EXPECT_FALSE(m.PurchaseInProgress());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Revenues(), 0);
  ASSERT_TRUE(LocalStore::LastPurchaseFailureDescription().has_value());
  EXPECT_EQ(LocalStore::LastPurchaseFailureDescription()->message, "the payment could not be recorded");
}

TEST_F(IAPManagerTest, ADamagedLedgerIsKeptAsideAndTheNextPurchaseIsGrantedAsAnyOther) {
  auto& m = Start();
  const double before = Coins();
  m.DoPurchase(Store().Find(10));
  LocalStore::Confirm();
  EXPECT_EQ(Coins(), before + 200);
  // Cuts the ledger off in the middle of a key, as an interrupted write might, so it can not be
  // parsed at the next start.
  std::ofstream(dir_.path() / "local_store_ledger.json", std::ios::trunc) << "{\"next\": 1, \"transac";
  Restart();
  listener_.heard.clear();
  auto& again = Start();
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "local_store_ledger.json.damaged-1"));
  // A new transaction never takes the id of one granted before the damage.
  again.DoPurchase(Store().Find(10));
  LocalStore::Confirm();
  EXPECT_EQ(listener_.heard, (std::vector<std::string>{"begin", "completed p10"}));
  EXPECT_FALSE(again.PurchaseInProgress());
  // 200 for the doubled first buy plus 100 for this one. Had the new transaction reused the
  // earlier id, it would count as already granted and the sum would stay at 200.
  EXPECT_EQ(Coins(), before + 300);
}

}  // namespace
}  // namespace cloud_test
