// The coin burst of the menu in the game scene: icons from the mode's start point to the money
// counter one after another, the pool that grows to the icons in flight and is reused, the first target
// of a kind winning, the spending burst, and calls without a target or a start that only log.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/UICurrencyMoveAnimation.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

float Distance(platform::Vector3 a, platform::Vector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CoinBurstTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Step(kFrame);  // a frame of 1/60 s before the call: its time step spaces the icons
    animation_ = platform::Ref<UICurrencyMoveAnimation>(UICurrencyMoveAnimation::Ins());
  }
  UICurrencyMoveAnimation* coins() { return animation_.get(); }
  static platform::Vector3 PositionOf(const char* path) {
    return platform::GameObject::Find(path)->transform().position();
  }
  size_t Busy() {
    size_t n = 0;
    for (const auto& icon : coins()->poolList) n += icon && icon->gameObject()->activeSelf();
    return n;
  }

  platform::Ref<UICurrencyMoveAnimation> animation_;
};

TEST_F(CoinBurstTest, TwentyIconsSpringOutOfTheModesButtonAndFlyOneAfterAnotherToTheCounter) {
  ASSERT_NE(coins(), nullptr);
  EXPECT_EQ(coins()->gameObject(), platform::GameObject::Find("GameCanvas/View/CurrencyAnimation"));
  EXPECT_TRUE(coins()->TargetSetuped(UIAnimationTarget::Money));
  EXPECT_FALSE(coins()->TargetSetuped(UIAnimationTarget::Exp));
  EXPECT_EQ(coins()->begins.size(), 6u);
  const platform::Vector3 from = PositionOf("GameCanvas/View/MainMenu/Mode24_1M");
  const platform::Vector3 to = PositionOf("GameCanvas/View/MainMenu/CashCounter/Icon");

  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, GameMode::Mode24_1000);
  ASSERT_EQ(coins()->poolList.size(), 20u);
  EXPECT_EQ(Busy(), 20u);
  for (const auto& icon : coins()->poolList) {
    EXPECT_EQ(icon->objImg->sprite(), icon->moneySprite);
    EXPECT_EQ(icon->objImg->sprite(), "cashIcon");
    EXPECT_LT(Distance(icon->transform().position(), from), 0.01f);
  }
  // Each icon is freed when it reaches the counter; note when, and where it was just before.
  std::vector<double> arrived(20, -1);
  std::vector<platform::Vector3> last(20);
  bool burstChecked = false;
  double t = 0;
  while (Busy() > 0 && t < 5) {
    for (size_t k = 0; k < 20; ++k)
      if (coins()->poolList[k]->gameObject()->activeSelf()) last[k] = coins()->poolList[k]->transform().position();
    Step(kFrame);
    t += kFrame;
    for (size_t k = 0; k < 20; ++k)
      if (arrived[k] < 0 && !coins()->poolList[k]->gameObject()->activeSelf()) arrived[k] = t;
    if (!burstChecked && t >= 0.4) {
      // The last icon has burst out and waits for its turn within three units of the start.
      const platform::Vector3 p = coins()->poolList[19]->transform().position();
      EXPECT_LE(std::abs(p.x - from.x), 3.0f);
      EXPECT_LE(std::abs(p.y - from.y), 3.0f);
      burstChecked = true;
    }
  }
  ASSERT_EQ(Busy(), 0u);
  // Burst 0.25 s, flight 0.25 s; icon k leaves k x (1/60 + 0.05) s after the first.
  EXPECT_NEAR(arrived[0], 0.5, 4 * kFrame);
  for (size_t k = 1; k < 20; ++k) EXPECT_GT(arrived[k], arrived[k - 1]) << k;
  EXPECT_NEAR(arrived[19] - arrived[0], 19 * (kFrame + 0.05), 2 * kFrame);
  EXPECT_NEAR(arrived[19], 0.5 + 19 * (kFrame + 0.05), 5 * kFrame);
  const platform::Vector3 flatTo{to.x, to.y, 0};
  for (size_t k = 0; k < 20; ++k) {
    // A frame before it was freed it had all but reached the counter...
    EXPECT_LT(Distance(last[k], flatTo), 0.15f * Distance(from, flatTo)) << k;
    // ...and it is freed at the pool's place.
    EXPECT_LT(Distance(coins()->poolList[k]->transform().position(), coins()->poolParent->transform().position()),
              0.01f);
  }
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(CoinBurstTest, ThePoolGrowsToTheIconsInFlightAndIsReusedAfterwards) {
  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, GameMode::Mode_500);
  Step(kFrame);
  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, GameMode::Mode_10Mil);
  EXPECT_EQ(coins()->poolList.size(), 40u);
  EXPECT_EQ(Busy(), 40u);
  Advance(3, kFrame);
  EXPECT_EQ(Busy(), 0u);
  std::vector<UICurrencyAnimationItem*> made;
  for (const auto& icon : coins()->poolList) made.push_back(icon.get());
  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, GameMode::Mode24_500);
  ASSERT_EQ(coins()->poolList.size(), 40u);
  EXPECT_EQ(Busy(), 20u);
  for (size_t k = 0; k < 40; ++k) EXPECT_EQ(coins()->poolList[k].get(), made[k]);
}

TEST_F(CoinBurstTest, ALaterTargetOfTheSameKindIsIgnored) {
  auto* first = coins()->targets.front().get();
  auto* other = platform::GameObject::Create("SecondCounter", platform::GameObject::Find("GameCanvas"));
  other->transform().set_position({5, 5, 0});
  other->AddComponent<UICurrencyAnimationTarget>()->type = UIAnimationTarget::Money;
  auto* exp = platform::GameObject::Create("ExpCounter", platform::GameObject::Find("GameCanvas"));
  exp->AddComponent<UICurrencyAnimationTarget>()->type = UIAnimationTarget::Exp;
  Step(kFrame);
  ASSERT_EQ(coins()->targets.size(), 2u);
  EXPECT_EQ(coins()->targets[0].get(), first);
  EXPECT_EQ(coins()->targets[1]->type, UIAnimationTarget::Exp);
  EXPECT_TRUE(coins()->TargetSetuped(UIAnimationTarget::Exp));
}

TEST_F(CoinBurstTest, SpendingBurstsAroundTheTargetAtOnceAndVanishes) {
  auto* exp = platform::GameObject::Create("ExpCounter", platform::GameObject::Find("GameCanvas"));
  exp->transform().set_position({200, 300, 0});
  exp->AddComponent<UICurrencyAnimationTarget>()->type = UIAnimationTarget::Exp;
  Step(kFrame);
  coins()->UsedCurrencyAnimation(UIAnimationTarget::Exp, 8);
  ASSERT_EQ(coins()->poolList.size(), 8u);
  for (const auto& icon : coins()->poolList) {
    EXPECT_EQ(icon->objImg->sprite(), icon->expSprite);
    EXPECT_LT(Distance(icon->transform().position(), {200, 300, 0}), 0.01f);
  }
  Advance(0.45, kFrame);
  EXPECT_EQ(Busy(), 8u);
  for (const auto& icon : coins()->poolList) {
    const platform::Vector3 p = icon->transform().position();
    EXPECT_LE(std::abs(p.x - 200), 1.5f);
    EXPECT_LE(std::abs(p.y - 300), 1.5f);
  }
  Advance(0.15, kFrame);
  EXPECT_EQ(Busy(), 0u);
}

TEST_F(CoinBurstTest, ACallWithoutATargetOrAStartForItsModeIsLoggedAndShowsNothing) {
  log_.Clear();
  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Exp, 20, GameMode::Mode_500);
  EXPECT_TRUE(log_.Contains("Can not find the currency animation target Exp"));
  coins()->UsedCurrencyAnimation(UIAnimationTarget::Exp, 5);
  coins()->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, GameMode::None);
  EXPECT_TRUE(log_.Contains("Can not find the currency animation start of mode 0"));
  EXPECT_TRUE(coins()->poolList.empty());
  EXPECT_EQ(log_.errors().size(), 3u);
}

TEST_F(CoinBurstTest, TheReturnToTheMenuAfterAGameFliesTwentyIcons) {
  const GameRecord game = PlayGame(GameMode::Mode_500, [](int) { return true; }, 0, 0.25);
  ASSERT_TRUE(game.returned);
  EXPECT_EQ(coins()->poolList.size(), 20u);
  // The game's frames were of 0.25 s: the icons leave 0.3 s apart.
  Advance(8, kFrame);
  EXPECT_EQ(Busy(), 0u);
  EXPECT_FALSE(log_.Contains("currency animation"));
}

}  // namespace
}  // namespace game_test
