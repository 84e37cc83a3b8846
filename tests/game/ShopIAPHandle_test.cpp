#include "game/ShopIAPHandle.h"

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "monetization/iap/IAPManager.h"
#include "platform/LocalStore.h"

namespace game_test {
namespace {

using platform::LocalStore;

class ShopIAPHandleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zelko::IAPManager::Ins()->Init();
    ASSERT_TRUE(zelko::IAPManager::Ins()->InitializationComplete);
  }
  ShopIAPHandle* handle() { return platform::GameObject::Find("GameController")->GetComponent<ShopIAPHandle>(); }
};

TEST_F(ShopIAPHandleTest, BuyingATenMillionGameShowsTheWaitThenStartsItsBoard) {
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_10Mil)));
  EXPECT_NE(LoadingBuyPopup::Ins(), nullptr);
  EXPECT_EQ(LoadingBuyPopup::Show(), nullptr) << "one waiting popup at a time";
  EXPECT_FALSE(gc()->hasStartGame);
  LocalStore::Confirm();
  EXPECT_TRUE(gc()->hasStartGame);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_10Mil);
  EXPECT_TRUE(AdvanceUntil([] { return LoadingBuyPopup::Ins() == nullptr; }, 5));
}

TEST_F(ShopIAPHandleTest, ARefusedPurchaseOrAnotherProductStartsNoGame) {
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode_10Mil)));
  LocalStore::Refuse();
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(AdvanceUntil([] { return LoadingBuyPopup::Ins() == nullptr; }, 5));

  platform::StoreProduct other;
  other.id = other.storeSpecificId = "com.corvanti.games.lumeravox.coins";
  handle()->OnPurchaseCompleted(other, other);
  EXPECT_FALSE(gc()->hasStartGame);
}

TEST_F(ShopIAPHandleTest, AGameBoughtDuringAGameStartsWhenThatGameEnds) {
  ASSERT_TRUE(ToWinningPopup());
  zelko::IAPManager::Ins()->DoPurchase(std::string(ShopIAPHandle::kProduct24));
  LocalStore::Confirm();
  EXPECT_EQ(gc()->PaidGamesWaiting(), 1u);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_500);
  EXPECT_TRUE(gc()->backToMainButton->Click());
  EXPECT_TRUE(AdvanceUntil([&] { return gc()->hasStartGame; }, 30));
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_10Mil);
  EXPECT_EQ(gc()->PaidGamesWaiting(), 0u);
}

}  // namespace
}  // namespace game_test
