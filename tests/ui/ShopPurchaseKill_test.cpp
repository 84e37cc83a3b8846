// A shop purchase is paid, stocked and given exactly once, whatever moment the app is killed: children
// press the buy button of a shop screen over and over and are killed at random moments, each starting on
// the files the last one left.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "support/KillHarness.h"
#include "ui/ShopFixture.h"

namespace shop_test {
namespace {

constexpr int32_t kBulkShop = 43, kBulk = 4301;
constexpr int32_t kStock = 1000000;
constexpr double kStartCoins = 1000000;
constexpr int kPrice = 2, kCashEach = 3;

class ShopPurchaseKillTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    platform::SaveStore::SetKeyIterations(16);  // the key's cost is not what this test is about
    zelko::GameDefinitionAsset definitions;
    cloud_test::FillGameDefinitions(definitions);
    for (auto& currency : definitions.currencies)
      if (currency->id == ids::kCoin) currency->initialValue = kStartCoins;
    WriteDefinitions(definitions);
    zelko::ShopAsset asset;
    asset.groups = {ShopOf(kBulkShop, false)};
    asset.datas = {Offer(kBulk, kBulkShop, zelko::ShopItemType::Currency, ids::kCash, kCashEach, kPrice, kStock)};
    Write("ShopAsset", asset);
  }
  // What the app does at start: loads the player's data and finishes what a kill left half done.
  void Start() {
    Restart();
    platform::SaveStore::SetKeyIterations(16);
    zelko::GrantJournal::ApplyOpen();
  }
};

TEST_F(ShopPurchaseKillTest, EachPurchaseIsPaidStockedAndGivenOnceWhateverMomentTheAppIsKilled) {
  std::mt19937 random(std::random_device{}());
  const int rounds = test_support::KillRounds(30);
  const auto buyOn = [this](test_support::ChildReport& report) {
    Start();
    canvas_ = platform::GameObject::Create("Canvas");
    platform::RectTransform::Of(canvas_);
    canvas_->AddComponent<platform::Canvas>();
    zelko::UIShop* shop = BuildShop(kBulkShop);
    Frames(2);
    report.Line("ready");
    for (int i = 0;; ++i) {
      if (!Buy(shop, kBulk)) {
        report.Line("refused");
        return;
      }
      if (i % 16 == 0) Frames(1);
    }
  };
  int kills = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto run = test_support::RunChild(buyOn, 0.3, random);
    kills += run.killed ? 1 : 0;
    if (!run.killed) ADD_FAILURE() << "a child ended by itself, code " << run.exitCode;
  }

  // The files after the last kill, as the next start finds them.
  Start();
  const auto offer = Stock(kBulkShop, kBulk);
  ASSERT_NE(offer, nullptr);
  const long sold = kStock - offer->quantity;
  const long paid = static_cast<long>(kStartCoins - Coins());
  const long given = static_cast<long>(Cash());
  std::cout << "[ kills    ] " << kills << " kills, " << sold << " sold, " << paid / kPrice << " paid for, "
            << given / kCashEach << " given\n";
  EXPECT_GT(sold, 0);
  EXPECT_EQ(paid, sold * kPrice) << "each purchase paid once";
  EXPECT_EQ(given, sold * kCashEach) << "each purchase given once";
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

}  // namespace
}  // namespace shop_test
