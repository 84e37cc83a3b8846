/*
 * Checks the on-screen counter of one wallet currency: its number, icon and refill countdown. A
 * test builds a counter, changes the balance through the wallet and reads the text back, so the
 * path from the wallet's notification to the redraw is covered. While a collect handler listens, a
 * gain is held back and revealed by the percent calls; other changes draw at once. The expected
 * numbers rest on the player design's starting balances, 50 Coin and 20 Energy.
 */
#include "player/UICurrency.h"

#include <gtest/gtest.h>

#include <string>

#include "core/util/TickInterval.h"
#include "platform/GameObject.h"
#include "player/PlayerCloudTest.h"
#include "player/UserCurrency.h"

namespace cloud_test {
namespace {

using platform::GameObject;
using zelko::UICurrency;
using zelko::UserCurrency;

class UICurrencyTest : public PlayerCloudTest {
 protected:
  // A counter built switched off, wired, then switched on, as a scene brings it up.
  template <class Counter = UICurrency>
  Counter* MakeCounter(int32_t currency, bool withText = true, bool withIcon = true, bool withCountdown = false) {
    auto* root = GameObject::Create("counter");
    // Adding the component to an active object would enable it before its currency and references
    // are set.
    root->SetActive(false);
    auto* counter = root->AddComponent<Counter>();
    counter->currencyId = currency;
    if (withText) counter->valueText = platform::Ref<platform::Text>(GameObject::Create("value", root)->AddComponent<platform::Text>());
    if (withIcon) counter->icon = platform::Ref<platform::Image>(GameObject::Create("icon", root)->AddComponent<platform::Image>());
    if (withCountdown) {
      auto* timer = GameObject::Create("countdown", root);
      timer->AddComponent<zelko::TickInterval>()->interval = 1;
      counter->growCountdown = platform::Ref<zelko::UICountDownTime>(timer->AddComponent<zelko::UICountDownTime>());
    }
    root->SetActive(true);
    return counter;
  }
  static std::string Shown(UICurrency* counter) { return counter->valueText.get()->text(); }
  static std::shared_ptr<zelko::Currency> Get(int32_t id) { return UserCurrency::Get(id); }
};

TEST_F(UICurrencyTest, ShowsTheBalanceAndIconAndRedrawsOnChanges) {
  auto* counter = MakeCounter(ids::kCoin);
  EXPECT_EQ(Shown(counter), "50");
  EXPECT_EQ(counter->icon.get()->sprite(), "CoinIcon");
  Get(ids::kCoin)->AddValue(-20);
  EXPECT_EQ(Shown(counter), "30");
  Get(ids::kCash)->AddValue(5);  // another scope
  EXPECT_EQ(Shown(counter), "30");
  Get(ids::kCoin)->SetValue(12);
  EXPECT_EQ(Shown(counter), "12");
}

// The percent form draws last + percent x (current - last). After the gain from 50 to 100, half
// gives 75. After the payment from 100 to 90, half gives 95, since a payment also moves the last
// value.
TEST_F(UICurrencyTest, AGainWaitsForTheCollectAnimation) {
  auto* counter = MakeCounter(ids::kCoin);
  counter->set_CollectHandlerListening(true);
  Get(ids::kCoin)->AddValue(50);
  EXPECT_EQ(Shown(counter), "50");  // the old balance stays
  counter->ShowLastValue();
  EXPECT_EQ(Shown(counter), "50");
  counter->ShowLastValueWithPercent(0.5f);
  EXPECT_EQ(Shown(counter), "75");
  counter->ShowLastValueWithPercent(1);
  EXPECT_EQ(Shown(counter), "100");
  // A payment always redraws at once.
  Get(ids::kCoin)->AddValue(-10);
  EXPECT_EQ(Shown(counter), "90");
  counter->ShowLastValueWithPercent(0.5f);
  EXPECT_EQ(Shown(counter), "95");
  // Without a listening handler a gain is drawn at once.
  counter->set_CollectHandlerListening(false);
  Get(ids::kCoin)->AddValue(10);
  EXPECT_EQ(Shown(counter), "100");
}

// The balance falls from 50 to 0, so a percent of 2 would give 50 + 2 x (0 - 50) = -50, which is
// drawn as 0.
TEST_F(UICurrencyTest, ThePercentFormNeverShowsLessThanZero) {
  auto* counter = MakeCounter(ids::kCoin);
  Get(ids::kCoin)->AddValue(-50);
  counter->ShowLastValueWithPercent(2);
  EXPECT_EQ(Shown(counter), "0");
}

// Energy starts at its cap of 20, so there is nothing to refill and the countdown is off. Spending
// one starts 600 seconds, and gaining it back hides the countdown again.
TEST_F(UICurrencyTest, TheRefillCountdownShowsOnlyBelowTheCap) {
  auto* counter = MakeCounter(ids::kEnergy, true, true, true);
  auto* countdown = counter->growCountdown.get();
  EXPECT_FALSE(countdown->gameObject()->activeSelf());
  Get(ids::kEnergy)->AddValue(-1);
  EXPECT_TRUE(countdown->gameObject()->activeSelf());
  EXPECT_NEAR(countdown->Seconds(), 600, 1e-3);
  EXPECT_EQ(Shown(counter), "19");
  Get(ids::kEnergy)->AddValue(1);
  EXPECT_FALSE(countdown->gameObject()->activeSelf());
}

// Text and icon are optional references. Missing ones are skipped without an error and must not
// stop the countdown from being updated.
TEST_F(UICurrencyTest, ACounterWithoutTextOrIconStillRedrawsWhatItHas) {
  auto* counter = MakeCounter(ids::kEnergy, false, false, true);
  Get(ids::kEnergy)->AddValue(-2);
  EXPECT_TRUE(counter->growCountdown.get()->gameObject()->activeSelf());
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(UICurrencyTest, ADisabledOrDestroyedCounterIsNoLongerTold) {
  auto* counter = MakeCounter(ids::kCoin);
  counter->gameObject()->SetActive(false);
  Get(ids::kCoin)->AddValue(5);
  // The text is out of date here, as the balance is already 55; switching the counter back on
  // redraws it.
  EXPECT_EQ(Shown(counter), "50");
  counter->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(counter), "55");
  platform::DestroyImmediate(counter->gameObject());
  Get(ids::kCoin)->AddValue(5);  // must not reach the destroyed counter
  EXPECT_EQ(Get(ids::kCoin)->Value(), 60);
}

TEST_F(UICurrencyTest, AnUnknownCurrencyIsLoggedOnceAndDrawsNothing) {
  auto* counter = MakeCounter(999);
  // Switching the counter on has already drawn it once, so this is a second failed lookup, yet
  // only one error may be logged.
  counter->UpdateUI();
  EXPECT_EQ(Shown(counter), "");
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_TRUE(log_.Contains("UICurrency: the wallet has no currency with id 999"));
}

TEST_F(UICurrencyTest, EditingNamesTheObjectAfterItsCurrency) {
  auto* counter = MakeCounter(ids::kCash);
  counter->OnValidate();
  EXPECT_EQ(counter->gameObject()->name(), "UICurrency - Cash");
  EXPECT_EQ(counter->icon.get()->sprite(), "CashIcon");
  counter->currencyId = 999;
  counter->OnValidate();
  // An id the wallet does not know leaves the earlier name in place.
  EXPECT_EQ(counter->gameObject()->name(), "UICurrency - Cash");
}

// The game's counter keeps the behaviour and replaces the text.
class DollarCounter : public UICurrency {
 public:
  // The base draws first, so the icon and countdown stay current and the dollar text then replaces
  // the plain number; in the opposite order the base would overwrite it. The currency is tested
  // because an unknown id yields none.
  void UpdateUI() override {
    UICurrency::UpdateUI();
    if (auto c = Currency(); c && valueText.get()) valueText.get()->set_text("$" + c->ValueString());
  }
};

TEST_F(UICurrencyTest, ASubclassReplacesTheTextFormat) {
  auto* counter = MakeCounter<DollarCounter>(ids::kCoin);
  EXPECT_EQ(Shown(counter), "$50");
  Get(ids::kCoin)->AddValue(1.5);
  EXPECT_EQ(Shown(counter), "$51.5");
}

}  // namespace
}  // namespace cloud_test
