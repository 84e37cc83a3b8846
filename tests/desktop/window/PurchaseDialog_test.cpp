// The $10,000,000 games bought in a real window (under the private Xvfb server of run-under-xvfb): the
// mode button opens the store's confirmation popup, Buy pays and starts the bought board, Cancel
// refuses and the menu comes back. Every choice is a mouse click at the control's screen point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameController.h"
#include "game/ShopIAPHandle.h"
#include "platform/Input.h"
#include "platform/GameObject.h"
#include "platform/LocalStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "support/DesktopDriver.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace desktop_test {
namespace {

constexpr double kDt = 0.1;
constexpr const char* kDialog = "MasterCanvas/StoreConfirm(Clone)/Panel";

class PurchaseDialogTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Random::InitState(20240607);
    zelko::UserData::set_UserName("Tester");
    game_ = std::make_unique<DesktopDriver>();
    if (!game_->open()) GTEST_FAIL() << "no window: " << game_->why();
  }
  void TearDown() override {
    game_.reset();
    EngineTest::TearDown();
  }

  GameController* gc() {
    auto* object = GameObject::Find("GameController");
    return object ? object->GetComponent<GameController>() : nullptr;
  }
  static std::string TextAt(const std::string& path) {
    auto* object = GameObject::Find(path);
    auto* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->text() : std::string();
  }
  // Whether a click at the object's centre reaches its own control, not something drawn over it.
  bool Reachable(const std::string& path) {
    auto* object = GameObject::Find(path);
    const auto rect = game_->ScreenRect(path);
    auto* control = object ? object->GetComponent<Selectable>() : nullptr;
    return control && rect && control->IsInteractable() && EventSystem::ControlAt(rect->center()) == control;
  }
  bool ClickWhenReachable(const std::string& path, double seconds = 10) {
    if (!game_->StepUntil([&] { return Reachable(path); }, seconds, kDt)) return false;
    return game_->Click(path);
  }
  void BootToMenu() {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(game_->StepUntil([&] { return gc() && Reachable("GameCanvas/View/MainMenu/Mode16_10M"); }, 60, kDt))
        << "the boot did not reach the menu";
    ASSERT_TRUE(LocalStore::Initialized()) << "the boot starts the store";
  }

  std::unique_ptr<DesktopDriver> game_;
};

TEST_F(PurchaseDialogTest, BuyInTheConfirmationStartsTheSixteenCaseTenMillionGame) {
  BootToMenu();
  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode16_10M"));
  const std::string buy = std::string(kDialog) + "/BuyButton";
  ASSERT_TRUE(game_->StepUntil([&] { return Reachable(buy); }, 10, kDt)) << "no confirmation came";
  EXPECT_EQ(TextAt(std::string(kDialog) + "/ProductTitle"), "16 Cases 10,000,000");
  EXPECT_EQ(TextAt(std::string(kDialog) + "/Price"), "0.99 USD");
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
  ASSERT_TRUE(ClickWhenReachable(std::string(kDialog) + "/CancelButton")) << "no confirmation came";
  EXPECT_FALSE(LocalStore::HasWaitingPurchase());
  EXPECT_TRUE(game_->StepUntil([&] { return Reachable("GameCanvas/View/MainMenu/Mode24_10M"); }, 10, kDt));
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(LocalStore::PendingTransactions().empty());
}

}  // namespace
}  // namespace desktop_test
