// The $10,000,000 games bought in a real window (under the private Xvfb server of run-under-xvfb): the
// mode button opens the store's confirmation popup, Buy pays and starts the bought board, Cancel
// refuses and the menu comes back. Every choice is a mouse click at the control's screen point.
#include <gtest/gtest.h>

#include <string>

#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/LocalStore.h"
#include "platform/Scene.h"
#include "support/GameWindowFixture.h"

using namespace platform;

namespace desktop_test {
namespace {

constexpr const char* kDialog = "MasterCanvas/StoreConfirm(Clone)/Panel";

class PurchaseDialogTest : public GameWindowTest {
 protected:
  void BootToMenu() {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(game_->StepUntil([&] { return gc() && Reachable("GameCanvas/View/MainMenu/Mode16_10M"); }, 60, kDt))
        << "the boot did not reach the menu";
    ASSERT_TRUE(LocalStore::Initialized()) << "the boot starts the store";
  }
};

TEST_F(PurchaseDialogTest, BuyInTheConfirmationStartsTheSixteenCaseTenMillionGame) {
  BootToMenu();
  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode16_10M"));
  const std::string buy = std::string(kDialog) + "/BuyButton";
  ASSERT_TRUE(game_->StepUntil([&] { return Reachable(buy); }, 10, kDt)) << "no confirmation came";
  EXPECT_EQ(TextAt(std::string(kDialog) + "/ProductTitle"), "16 Cases 10,000,000");
  EXPECT_EQ(TextAt(std::string(kDialog) + "/Price"), "0.99 USD");
  game_->StepSeconds(0.5, kDt);  // the popup has faded in
  EXPECT_FALSE(game_->Screenshot("purchase-confirm").empty());
  EXPECT_FALSE(gc()->hasStartGame);
  ASSERT_TRUE(game_->Click(buy));
  EXPECT_TRUE(game_->StepUntil([&] { return gc()->hasStartGame; }, 5, kDt));
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_10Mil);
  EXPECT_TRUE(game_->StepUntil([&] { return GameObject::Find(kDialog) == nullptr; }, 5, kDt));
}

TEST_F(PurchaseDialogTest, CancelInTheConfirmationRefusesTheTwentyFourCaseGameAndTheMenuComesBack) {
  BootToMenu();
  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode24_10M"));
  ASSERT_TRUE(ClickWhenReachable(std::string(kDialog) + "/CancelButton", 10)) << "no confirmation came";
  EXPECT_FALSE(LocalStore::HasWaitingPurchase());
  EXPECT_TRUE(game_->StepUntil([&] { return Reachable("GameCanvas/View/MainMenu/Mode24_10M"); }, 10, kDt));
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
}

}  // namespace
}  // namespace desktop_test
