// The shop and online-reward screens of the development list in a real window, booted as the app's
// "--screen NAME" does, used by clicks at screen points, and kept as screenshots at 540 x 960 and in a
// landscape window. The device clock follows the game's virtual time, so periods pass as it steps.
#include <gtest/gtest.h>

#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "platform/DateTime.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "player/UserCurrency.h"
#include "player/UserOnlineReward.h"
#include "support/DevScreenFixture.h"
#include "ui/screens/UIOnlineReward.h"
#include "ui/screens/UIShop.h"
#include "ui/widgets/UIPrice.h"

using namespace platform;

namespace desktop_test {
namespace {

const std::string kOffers = "DevScreenCanvas/Column/Body/Shop/Offers/";
const std::string kSlots = "DevScreenCanvas/Column/Body/List/Slots/";

class ShopScreensTest : public DevScreenTest {
 protected:
  void SetUp() override {
    DevScreenTest::SetUp();
    start_ = Calendar::UtcNow();
    const double t0 = Time::unscaledTimeAsDouble();
    Calendar::SetSource([this, t0] { return start_.AddSeconds(Time::unscaledTimeAsDouble() - t0); });
  }
  static zelko::UIShop* Shop() {
    auto* object = GameObject::Find(kBody + "Shop/Offers");
    return object ? object->GetComponent<zelko::UIShop>() : nullptr;
  }
  static double Balance(const std::string& currency) { return zelko::UserCurrency::Get(currency)->Value(); }
  // The shown row of an offer whose price is in `currency` and at most `most`, cheapest first.
  static zelko::UIShopItem* Affordable(const std::string& currency, double most) {
    zelko::UIShopItem* best = nullptr;
    for (const auto& ref : Shop()->UIShopItems()) {
      zelko::UIShopItem* row = ref.get();
      if (!row || !row->gameObject()->activeInHierarchy() || !row->ShopItem) continue;
      const auto price = row->ShopItem->Price();
      if (price.CurrencyName() != currency || price.value > most || price.value == 0) continue;
      if (!best || price.value < best->ShopItem->Price().value) best = row;
    }
    return best;
  }
  // Whether the object shows within `seconds` of virtual time (half-second frames), however slow the
  // machine: unlike StepUntil, no real-time floor lets it pass late.
  bool ShownWithin(const std::string& path, double seconds) {
    for (double t = 0; !GameObject::Find(path); t += 0.5) {
      if (t >= seconds) return false;
      game_->StepFrames(1, 0.5);
    }
    return true;
  }
  static std::string PathOf(zelko::UIShopItem* row) {
    return kOffers + "Offer" + std::to_string(row->ShopItem->detailId);
  }

  DateTime start_;
};

TEST_F(ShopScreensTest, TheDailyDealsAreBoughtWithEnoughCurrencySoldOutAndRotatedAfterTheirPeriod) {
  Open("shop");
  zelko::UIShop* shop = Shop();
  ASSERT_NE(shop, nullptr);
  int shown = 0;
  for (const auto& ref : shop->UIShopItems()) shown += ref && ref->gameObject()->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(shown, 5) << "the free offer and four others";
  ASSERT_EQ(Balance("Cash"), 0);
  ASSERT_EQ(Balance("Coin"), 0);
  EXPECT_EQ(TextAt(kOffers + "Offer560101/Name"), "Free coins");
  EXPECT_EQ(TextAt(kOffers + "Offer560101/Buy/Price"), "Free");
  for (const auto& ref : shop->UIShopItems())
    if (ref && ref->gameObject()->activeInHierarchy() && ref->ShopItem->detailId != 560101) {
      EXPECT_FALSE(ref->button->interactable()) << "too little to pay for " << ref->ShopItem->detailId;
    }
  EXPECT_EQ(TextAt(kBody + "Shop/Refresh").substr(0, 3), "59:");
  Shots("screen-shop");

  // The free offer: once, then sold out.
  ASSERT_TRUE(ClickWhenReachable(kOffers + "Offer560101/Buy", 5));
  EXPECT_EQ(Balance("Coin"), 10);
  EXPECT_TRUE(GameObject::Find(kOffers + "Offer560101/SoldOut") != nullptr);
  EXPECT_FALSE(Reachable(kOffers + "Offer560101/Buy"));

  // With cash from the debug top-up, an offer in cash is bought.
  ASSERT_TRUE(ClickWhenReachable(kBody + "Wallet/AddCash", 5));
  ASSERT_TRUE(ClickWhenReachable(kBody + "Wallet/AddCash", 5));
  ASSERT_EQ(Balance("Cash"), 200000);
  zelko::UIShopItem* row = Affordable("Cash", 200000);
  ASSERT_NE(row, nullptr);
  const auto offer = row->ShopItem;
  const int32_t stock = offer->quantity;
  ASSERT_TRUE(ClickWhenReachable(PathOf(row) + "/Buy", 5));
  EXPECT_EQ(Balance("Cash"), 200000 - offer->Price().value);
  EXPECT_EQ(Balance("Coin"), 10 + offer->ContentValue());
  EXPECT_EQ(offer->quantity, stock - 1);
  EXPECT_EQ(TextAt(kBody + "Shop/Status"), "Bought: " + offer->Detail()->name);
  Shots("screen-shop-bought");

  // An hour later the shop draws its offers again.
  game_->StepSeconds(3601, 0.5);
  EXPECT_EQ(TextAt(kBody + "Shop/Refresh").substr(0, 3), "59:");
  EXPECT_NE(row->ShopItem, offer) << "the rows show the new draw";
  EXPECT_FALSE(GameObject::Find(kOffers + "Offer560101/SoldOut")) << "the free offer is back in stock";
  game_->StepFrames(3);
  Shots("screen-shop-rotated");
}

TEST_F(ShopScreensTest, OnlineRewardsCountOnTheDeviceClockAndAreClaimedInOrder) {
  Open("onlinerewards");
  auto* online = zelko::UserOnlineReward::Ins();
  ASSERT_EQ(online->Rewards().size(), 5u);
  const std::string button = kBody + "Button/OnlineButton";
  EXPECT_EQ(TextAt(button + "/Reward/Amount"), "x50");
  EXPECT_EQ(TextAt(button + "/Countdown/Time").substr(0, 3), "00:");
  EXPECT_EQ(TextAt(kSlots + "Slot7001/Minutes"), "After 1 min");
  EXPECT_EQ(TextAt(kSlots + "Slot7005/Minutes"), "After 60 min");
  EXPECT_TRUE(GameObject::Find(kSlots + "Slot7001/Highlight"));
  EXPECT_FALSE(GameObject::Find(kSlots + "Slot7002/Highlight"));
  Shots("screen-onlinerewards");

  // A minute later the first slot is ready: the first tap of the day opens, the next one claims. A
  // countdown ends at a tick of its timer, whose phase any notification restarts: a tick's grace.
  online->UpdateOnlineDuration();
  const double counted = online->OnlineDuration();  // while the screen opened
  game_->StepSeconds(59 - counted, 0.5);
  EXPECT_FALSE(GameObject::Find(button + "/Open")) << "not before its minute";
  game_->StepSeconds(1, 0.5);
  ASSERT_TRUE(ShownWithin(button + "/Open", 1.5));
  EXPECT_FALSE(GameObject::Find(button + "/Countdown"));
  // The list's row is ready in the same frame as the button.
  EXPECT_FALSE(GameObject::Find(kSlots + "Slot7001/Countdown"));
  Shots("screen-onlinerewards-ready");
  const double coins = Balance("Coin");
  ASSERT_TRUE(ClickWhenReachable(button, 5));
  EXPECT_EQ(Balance("Coin"), coins) << "the first ready tap claims nothing";
  EXPECT_TRUE(GameObject::Find(button + "/Claim")) << "the button shows the claim the next tap makes";
  EXPECT_FALSE(GameObject::Find(button + "/Open"));
  EXPECT_EQ(TextAt(kBody + "Button/Status"), "Today's rewards are below. Tap again to claim.");
  Shots("screen-onlinerewards-claim");
  ASSERT_TRUE(ClickWhenReachable(button, 5));
  EXPECT_EQ(Balance("Coin"), coins + 50);
  EXPECT_EQ(TextAt(button + "/Reward/Amount"), "x20,000");
  EXPECT_TRUE(GameObject::Find(kSlots + "Slot7001/Received"));
  EXPECT_TRUE(GameObject::Find(kSlots + "Slot7002/Highlight"));
  // Only the current slot counts down: a later one's time starts at the claim before it.
  EXPECT_EQ(TextAt(kSlots + "Slot7002/Countdown/Time"), "05:00");
  for (const char* other : {"Slot7001", "Slot7003", "Slot7005"})
    EXPECT_FALSE(GameObject::Find(kSlots + other + "/Countdown")) << other;

  // Five minutes on, the next slot is claimed from the list.
  game_->StepSeconds(299, 0.5);
  EXPECT_FALSE(GameObject::Find(kSlots + "Slot7002/Claim")) << "not before its five minutes";
  game_->StepSeconds(1, 0.5);
  const double cash = Balance("Cash");
  ASSERT_TRUE(ShownWithin(kSlots + "Slot7002/Claim", 1.5));
  ASSERT_TRUE(ClickWhenReachable(kSlots + "Slot7002", 5));
  EXPECT_EQ(Balance("Cash"), cash + 20000);
  EXPECT_TRUE(GameObject::Find(kSlots + "Slot7002/Received"));
  EXPECT_TRUE(GameObject::Find(kSlots + "Slot7003/Highlight"));
  EXPECT_EQ(TextAt(button + "/Reward/Amount"), "x100");
  game_->StepFrames(3);
  Shots("screen-onlinerewards-claimed");
}

}  // namespace
}  // namespace desktop_test
