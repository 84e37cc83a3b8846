/*
 * Clicks on the ten-million mode buttons start purchases with the local store, and the tests
 * settle them either on the confirmation popup (Buy, Cancel) or straight on LocalStore (Confirm,
 * Refuse). The result is read from the game controller: whether a game has started and in which
 * mode. That state is checked right after the answer, while the popups need virtual time to come
 * and go and are waited for with AdvanceUntil. The last test buys during a running game, where the
 * paid game has to wait its turn.
 */
#include "game/ShopIAPHandle.h"

#include <gtest/gtest.h>

#include "game/StoreConfirmPopup.h"

#include "game/GameFixture.h"
#include "monetization/iap/IAPManager.h"
#include "platform/LocalStore.h"

namespace game_test {
namespace {

using platform::LocalStore;

class ShopIAPHandleTest : public GameTest {
 protected:
  // The manager is initialised on top of the running scene. A failed ASSERT here keeps the test
  // body from running, so no test tries to buy from a store that is not ready.
  void SetUp() override {
    GameTest::SetUp();
    zelko::IAPManager::Ins()->Init();
    ASSERT_TRUE(zelko::IAPManager::Ins()->InitializationComplete);
  }
  ShopIAPHandle* handle() { return platform::GameObject::Find("GameController")->GetComponent<ShopIAPHandle>(); }
  // The store's confirmation popup once it is fully shown (none when it does not come).
  StoreConfirmPopup* Confirmation() {
    // The result of the wait is ignored on purpose: a timeout is no failure here. The lookup is
    // repeated below, and a popup that never came is returned as null for the caller to assert on.
    AdvanceUntil([] {
      auto* shown = platform::UIPopupManager::GetVisiblePopup(StoreConfirmPopup::kName);
      return shown && shown->isVisible();
    }, 2);
    auto* shown = platform::UIPopupManager::GetVisiblePopup(StoreConfirmPopup::kName);
    return shown && shown->isVisible() ? shown->GetComponent<StoreConfirmPopup>() : nullptr;
  }
  static bool ConfirmationGone() { return platform::UIPopupManager::GetVisiblePopup(StoreConfirmPopup::kName) == nullptr; }
};

TEST_F(ShopIAPHandleTest, TheStoreAsksThroughTheGamesPopupAndBuyStartsTheBoughtBoard) {
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode_10Mil)));
  StoreConfirmPopup* popup = Confirmation();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->titleText->text(), "16 Cases 10,000,000");
  EXPECT_EQ(popup->priceText->text(), "0.99 USD");
  EXPECT_FALSE(gc()->hasStartGame) << "nothing is paid before Buy";
  EXPECT_TRUE(popup->buyButton->Click());
  EXPECT_TRUE(gc()->hasStartGame);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_10Mil);
  EXPECT_FALSE(LocalStore::HasWaitingPurchase());
  EXPECT_TRUE(AdvanceUntil([] { return ConfirmationGone() && LoadingBuyPopup::Ins() == nullptr; }, 5));
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
}

TEST_F(ShopIAPHandleTest, CancelRefusesThePurchaseAndAPurchaseSettledElsewhereTakesThePopupAway) {
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_10Mil)));
  StoreConfirmPopup* popup = Confirmation();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->titleText->text(), "24 Cases 10,000,000");
  int failed = 0;
  auto listener = GameBroker::Connect("PurchaseFailed", [&](GameController*) { ++failed; }, false);
  EXPECT_TRUE(popup->cancelButton->Click());
  // Buy() is called directly, without the button, on a popup that has already been answered. The
  // failure count must stay at 1 and no game may start.
  popup->Buy();  // a second answer pays for nothing
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(AdvanceUntil([] { return ConfirmationGone() && LoadingBuyPopup::Ins() == nullptr; }, 5));
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());

  // Answered by the store itself (a test, a deferred purchase settled): the popup goes.
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode_10Mil)));
  ASSERT_NE(Confirmation(), nullptr);
  LocalStore::Confirm();
  EXPECT_TRUE(gc()->hasStartGame);
  EXPECT_TRUE(AdvanceUntil([] { return ConfirmationGone(); }, 5));
}

TEST_F(ShopIAPHandleTest, BuyingATenMillionGameShowsTheWaitThenStartsItsBoard) {
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_10Mil)));
  // No time is advanced after the click, so the waiting popup has to be up by the time the click
  // returns.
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
  // The handler is called directly, with a product id that belongs to neither game, so only its
  // own check of the id decides that nothing starts.
  handle()->OnPurchaseCompleted(other, other);
  EXPECT_FALSE(gc()->hasStartGame);
}

TEST_F(ShopIAPHandleTest, AGameBoughtDuringAGameStartsWhenThatGameEnds) {
  ASSERT_TRUE(ToWinningPopup());
  zelko::IAPManager::Ins()->DoPurchase(std::string(ShopIAPHandle::kProduct24));
  LocalStore::Confirm();
  // The paid game is counted as waiting while the current game keeps its mode; it starts after the
  // return to the main menu without another click, and the count drops from 1 to 0.
  EXPECT_EQ(gc()->PaidGamesWaiting(), 1u);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_500);
  EXPECT_TRUE(gc()->backToMainButton->Click());
  EXPECT_TRUE(AdvanceUntil([&] { return gc()->hasStartGame; }, 30));
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_10Mil);
  EXPECT_EQ(gc()->PaidGamesWaiting(), 0u);
}

}  // namespace
}  // namespace game_test
