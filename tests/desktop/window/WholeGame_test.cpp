// A whole 16-case game in a real window (under the private Xvfb server of run-under-xvfb), played
// the way a person plays it: every choice is a mouse click at a screen point, found from where the
// control is drawn. The menu, the board, the money board, the banker's offer and the winnings are
// kept as screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/Cash.h"
#include "game/GameController.h"
#include "game/GameUIManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "support/GameWindowFixture.h"

using namespace platform;

namespace desktop_test {
namespace {

constexpr const char* kCases = "GameCanvas/View/CaseManager/Cases16/Case";
constexpr const char* kOfferText = "GameCanvas/View/BankOfferScene/BankOfferMoney/OfferText";
constexpr const char* kDeal = "GameCanvas/View/BankOfferScene/AnswerBtns/DealButton";
constexpr const char* kNoDeal = "GameCanvas/View/BankOfferScene/AnswerBtns/NoDealButton";

class WholeGameTest : public GameWindowTest {
 protected:
  // The first case on the board that can still be opened (none: 0).
  int FreeCase() {
    CaseManager* board = gc()->caseManager.get();
    for (size_t i = 0; i < board->currentCasePos().size(); ++i) {
      Case* c = board->CaseAt(i);
      if (c && !c->IsSelected() && c->gameObject()->activeInHierarchy()) return c->caseNumber;
    }
    return 0;
  }
};

TEST_F(WholeGameTest, ASixteenCaseGameIsPlayedByClicksAtScreenPointsToItsWinnings) {
  ASSERT_TRUE(SceneManager::LoadScene("Boot"));
  ASSERT_TRUE(game_->StepUntil([&] { return gc() && Reachable("GameCanvas/View/MainMenu/Mode16_500K"); }, 60, kDt))
      << "the boot did not reach the menu";
  game_->StepSeconds(1);
  EXPECT_FALSE(game_->Screenshot("game-menu").empty());
  const double cashBefore = Cash::Value();

  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode16_500K"));
  EXPECT_TRUE(gc()->hasStartGame) << "the click at the mode button started the game";
  ASSERT_TRUE(game_->StepUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30, kDt));
  const std::string personal = kCases + std::to_string(7);
  ASSERT_TRUE(ClickWhenReachable(personal));
  ASSERT_NE(gc()->personalCase, nullptr) << "the click chose the personal case";
  EXPECT_EQ(gc()->personalCase->caseNumber, 7);

  int opened = 0, offers = 0;
  bool boardShot = false, moneyShot = false, offerShot = false, presenterShot = false;
  std::set<int> clicked;
  const bool done = game_->StepUntil(
      [&] {
        GameController* g = gc();
        BankOfferScene* banker = g->bankOfferScene.get();
        if (g->IsWaitingForSelectCase()) {
          const int number = FreeCase();
          if (number == 0) return true;
          const std::string path = kCases + std::to_string(number);
          if (!Reachable(path)) return false;
          if (!boardShot && opened == 3) boardShot = !game_->Screenshot("game-board").empty();
          EXPECT_TRUE(game_->Click(path));
          EXPECT_TRUE(clicked.insert(number).second);
          ++opened;
          return false;
        }
        if (!presenterShot && opened == 4 && Shown("GameCanvas/View/OpenCaseScene/Girl/MoneyText") &&
            !TextAt("GameCanvas/View/OpenCaseScene/Girl/MoneyText").empty()) {
          game_->StepSeconds(1.5, kDt);
          presenterShot = !game_->Screenshot("game-open-case").empty();
        }
        if (!moneyShot && opened == 4 && Shown("GameCanvas/View/MoneyBarScene")) {
          game_->StepSeconds(0.5, kDt);
          moneyShot = !game_->Screenshot("game-money-board").empty();
        }
        if (banker->OfferOpen() && Reachable(kDeal)) {
          ++offers;
          // The second offer shows the first one beside it.
          if (offers == 2 && !offerShot) {
            game_->StepSeconds(2, kDt);  // the offer counts up
            offerShot = !game_->Screenshot("game-offer").empty();
          }
          EXPECT_TRUE(game_->Click(offers == 3 ? kDeal : kNoDeal));
          return false;
        }
        return g->backToMainButton->IsInteractable();
      },
      600, kDt);
  ASSERT_TRUE(done) << "the game did not reach its winnings: " << opened << " cases opened, " << offers << " offers";
  EXPECT_EQ(offers, 3);
  EXPECT_EQ(opened, 5 + 4 + 3) << "three rounds of 5, 4 and 3 cases";
  EXPECT_TRUE(boardShot && presenterShot && moneyShot && offerShot);
  game_->StepSeconds(2, kDt);
  EXPECT_FALSE(game_->Screenshot("game-winnings").empty());

  const int winnings = gc()->winningMoney;
  ASSERT_TRUE(ClickWhenReachable("GameCanvas/View/WinningPopup/BackToMainButton"));
  ASSERT_TRUE(game_->StepUntil([&] { return Reachable("GameCanvas/View/MainMenu/Mode16_500K"); }, 30, kDt));
  EXPECT_EQ(Cash::Value() - cashBefore, winnings);
}

}  // namespace
}  // namespace desktop_test
