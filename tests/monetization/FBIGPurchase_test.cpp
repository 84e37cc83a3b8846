// A purchase paid on the Instant Games page reaches the player through the purchase manager's one grant
// path: granted once whatever the page repeats, consumed on the page once granted, and never for a
// purchase the app did not sign.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "monetization/iap/IAPManager.h"
#include "online/FBIGStore.h"
#include "online/SerializeHelper.h"
#include "platform/BuildSettings.h"
#include "platform/InstantGamesPage.h"
#include "platform/MainThread.h"
#include "player/InventoryDesign.h"
#include "player/UserCurrency.h"
#include "player/UserStore.h"
#include "support/TrackingProbe.h"

namespace cloud_test {
namespace {

using platform::InstantGamesPage;
using zelko::FBInstantPlugin;
using zelko::IAPManager;

constexpr const char* kSecret = "page-app-secret";

class FBIGPurchaseTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    platform::BuildSettings::SetForTesting(FBInstantPlugin::kAppSecretSetting, kSecret);
    test_support::TrackingProbe::Start();
  }
  void TearDown() override {
    biller_.reset();
    module_.reset();
    InstantGamesPage::Close();
    platform::BuildSettings::Reload();
    InventoryTest::TearDown();
  }
  // The page's store in place of the local one, for the manager.
  void StartPageStore() {
    InstantGamesPage::Open(kSecret);
    InstantGamesPage::AddProduct({{"productID", "p10"}, {"title", "Coins"}, {"price", "$1.99"}, {"priceAmount", 1.99},
                                  {"priceCurrencyCode", "USD"}});
    FBInstantPlugin::Initialize();
    module_ = zelko::FBIGPurchasingModule::Instance();
    module_->Configure();
    biller_ = std::make_unique<platform::StoreBiller>(*module_->store(), *IAPManager::Ins());
    biller_->Initialize({{"p10", platform::StoreProductType::Consumable}});
    Pump();
  }
  static void Pump() {
    platform::MainThread::Drain();
    platform::MainThread::Drain();
  }
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  static int Consumed() {
    int n = 0;
    for (const auto& p : InstantGamesPage::Purchases()) n += p.value("isConsumed", false);
    return n;
  }

  std::unique_ptr<zelko::FBIGPurchasingModule> module_;
  std::unique_ptr<platform::StoreBiller> biller_;
};

TEST_F(FBIGPurchaseTest, APagePurchaseIsGrantedOnceAndThenConsumed) {
  StartPageStore();
  ASSERT_TRUE(IAPManager::Ins()->InitializationComplete);
  ASSERT_NE(biller_->GetProduct("p10"), nullptr);
  EXPECT_EQ(biller_->GetProduct("p10")->localizedPriceString, "$1.99");
  const double before = Coins();
  biller_->InitiatePurchase("p10");
  Pump();
  EXPECT_EQ(Coins(), before + 200) << "the group's first buy is doubled";
  EXPECT_EQ(Consumed(), 1);
  ASSERT_EQ(InstantGamesPage::Purchases().size(), 1u);

  // The page repeats its answer, and later lists the purchase as unconsumed again: nothing more.
  auto purchase = InstantGamesPage::Purchases()[0];
  InstantGamesPage::Send("PurchaseSuccess", purchase.dump());
  purchase["isConsumed"] = false;
  biller_->OnProductsRetrieved(zelko::RetreiveProductService::Describe(
      {zelko::SerializeHelper::Deserialize<zelko::FBIGProduct>(R"({"productID":"p10"})")},
      {zelko::SerializeHelper::Deserialize<zelko::FBIGPurchase>(purchase.dump())}));
  Pump();
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(zelko::UserStore::Ins()->Find(10)->PurchaseCount(), 1);
}

TEST_F(FBIGPurchaseTest, AForgedSuccessGrantsNothingAndFailsThePurchase) {
  StartPageStore();
  const double before = Coins();
  biller_->InitiatePurchase("p10");
  InstantGamesPage::Close();  // what the page would answer is replaced by a forged message
  InstantGamesPage::Open(kSecret, false);
  nlohmann::json forged{{"productID", "p10"}, {"purchaseToken", "t-1"}, {"paymentID", "x"},
                        {"signedRequest", InstantGamesPage::Sign({{"algorithm", "HMAC-SHA256"}, {"product_id", "p10"},
                                                                  {"purchase_token", "t-1"}},
                                                                 "guessed")}};
  Pump();
  InstantGamesPage::Send("PurchaseSuccess", forged.dump());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(zelko::UserStore::Ins()->Find(10)->PurchaseCount(), 0);
  EXPECT_TRUE(log_.Contains("Purchase failed: p10, PurchasingUnavailable"));
}

TEST_F(FBIGPurchaseTest, APaidPurchaseLeftUnconsumedIsGrantedAtTheNextStart) {
  // Paid on the page, but the game stopped before it heard of it.
  InstantGamesPage::Open(kSecret);
  InstantGamesPage::AddProduct({{"productID", "p10"}, {"price", "$1.99"}, {"priceAmount", 1.99}});
  InstantGamesPage::PurchaseProductJS("p10");
  platform::MainThread::Clear();  // its answer is lost
  InstantGamesPage::ClearCalls();
  const double before = Coins();
  FBInstantPlugin::Initialize();
  module_ = zelko::FBIGPurchasingModule::Instance();
  module_->Configure();
  biller_ = std::make_unique<platform::StoreBiller>(*module_->store(), *IAPManager::Ins());
  biller_->Initialize({{"p10", platform::StoreProductType::Consumable}});
  Pump();
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_EQ(Consumed(), 1);
}

}  // namespace
}  // namespace cloud_test
