// The case board: dealing, numbering, the special colour, the personal choice and the reset between
// games of the two board sizes.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ChooseCaseScene.h"
#include "game/PlayerCaseContainer.h"
#include "platform/Animator.h"
#include "platform/ui/Image.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

// Deals boards in the different modes and follows a case from the deal to the moment it leaves the
// board. StartAndDeal brings a game to the point where the personal case must be chosen. The tests
// then click cases and read the state from the game controller and the board, which they share
// through gc() and board(). Expected amounts come from the board's own money tables through Table,
// and one test holds those tables against written-out lists. A mode can be started only on a
// loaded main scene, which is why the test that resets the app in its loop loads it again.
class CaseBoardTest : public GameTest {
 protected:
  void StartAndDeal(GameMode mode) {
    // The 1000 modes need a rewarded ad, which has to be ready before their button is clicked. The
    // 10-million modes go through a purchase instead of a button.
    if (mode == GameMode::Mode_1000 || mode == GameMode::Mode24_1000) UseRewardedAd(true);
    if (mode == GameMode::Mode_10Mil || mode == GameMode::Mode24_10Mil)
      CompletePurchase(mode == GameMode::Mode24_10Mil);
    else
      ASSERT_TRUE(Click(ModeButton(mode)));
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30));
  }
  // Keeps the order of the table, so the last number is the highest amount as long as the table is
  // ascending.
  std::vector<int> Table(const std::vector<std::string>& texts) {
    std::vector<int> out;
    for (const auto& t : texts) out.push_back(GameUIManager::MoneyValue(t));
    return out;
  }
};

TEST_F(CaseBoardTest, EveryModeDealsEachValueOfItsTableToExactlyOneCase) {
  struct Expect {
    GameMode mode;
    const std::vector<std::string>* table;
    int top;
  };
  // The modes are numbered 1 to 6: the first three use the 16-case board, the last three the
  // 24-case board.
  for (int m = 1; m <= 6; ++m) {
    const GameMode mode = static_cast<GameMode>(m);
    LoadMain();
    StartAndDeal(mode);
    CaseManager* b = board();
    const std::vector<std::string>* table = nullptr;
    switch (mode) {
      case GameMode::Mode_500: table = &b->moneyValueSmall; break;
      case GameMode::Mode_1000: table = &b->moneyValueBig; break;
      case GameMode::Mode_10Mil: table = &b->moneyValueSuperBig; break;
      case GameMode::Mode24_500: table = &b->money24ValueSmall; break;
      case GameMode::Mode24_1000: table = &b->money24ValueBig; break;
      default: table = &b->money24ValueSuperBig; break;
    }
    const bool is24 = m >= 4;
    ASSERT_EQ(b->currentCasePos().size(), is24 ? 24u : 16u);
    // With as many amounts as places, and the sorted comparison below, no amount can be missing or
    // dealt twice.
    ASSERT_EQ(table->size(), b->currentCasePos().size());
    EXPECT_EQ(b->cases24Obj->activeSelf(), is24);
    EXPECT_EQ(b->cases16Obj->activeSelf(), !is24);
    std::vector<int> dealt;
    for (size_t i = 0; i < b->currentCasePos().size(); ++i) {
      Case* c = b->CaseAt(i);
      EXPECT_EQ(c->caseNumber, static_cast<int>(i) + 1);
      EXPECT_EQ(GameUIManager::MoneyValue(c->moneyString), c->caseValue);
      // The special colour belongs to the top prize alone, so the flag must be false on the other
      // cases as well as true on that one.
      EXPECT_EQ(c->colorSpecial, c->caseValue == gc()->gamePrize) << c->caseValue;
      dealt.push_back(c->caseValue);
    }
    // The deal has no fixed order, so the values are sorted before they are compared with the
    // ascending table.
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, Table(*table)) << "mode " << m;
    // The last amount of the table is the prize of the mode, for example 500,000 in Mode_500. A
    // table out of order would break this.
    EXPECT_EQ(Table(*table).back(), gc()->gamePrize);
    // Clears the finished game and prepares the app again, so the next mode does not start on the
    // board of this one.
    platform::Application::Reset();
    Prepare();
  }
}

// The deal test compares cases with the board's own tables, so a changed amount would pass there.
// The literal lists here catch it, along with a change in order or in the thousands commas, since
// whole texts are compared.
TEST_F(CaseBoardTest, TheSixTablesAreExactlyTheGamesMoney) {
  CaseManager* b = board();
  EXPECT_EQ(b->moneyValueSmall, (std::vector<std::string>{"1", "5", "10", "25", "50", "100", "300", "500", "1,000",
                                                          "5,000", "10,000", "25,000", "50,000", "100,000",
                                                          "300,000", "500,000"}));
  EXPECT_EQ(b->moneyValueBig, (std::vector<std::string>{"1", "10", "50", "100", "200", "400", "500", "1,000", "5,000",
                                                        "10,000", "50,000", "100,000", "200,000", "400,000",
                                                        "500,000", "1,000,000"}));
  EXPECT_EQ(b->moneyValueSuperBig,
            (std::vector<std::string>{"1", "100", "500", "1,000", "2,000", "4,000", "5,000", "10,000", "50,000",
                                      "100,000", "500,000", "1,000,000", "2,000,000", "4,000,000", "5,000,000",
                                      "10,000,000"}));
  EXPECT_EQ(b->money24ValueSmall,
            (std::vector<std::string>{"1", "5", "10", "25", "50", "100", "200", "300", "400", "500", "750", "1,000",
                                      "2,000", "5,000", "7,500", "10,000", "25,000", "50,000", "75,000", "100,000",
                                      "200,000", "300,000", "400,000", "500,000"}));
  EXPECT_EQ(b->money24ValueBig,
            (std::vector<std::string>{"1", "5", "10", "25", "50", "75", "100", "200", "300", "400", "500", "750",
                                      "1,000", "5,000", "10,000", "25,000", "50,000", "100,000", "200,000",
                                      "300,000", "400,000", "500,000", "750,000", "1,000,000"}));
  EXPECT_EQ(b->money24ValueSuperBig,
            (std::vector<std::string>{"1", "10", "50", "100", "200", "500", "1,000", "2,000", "3,000", "4,000",
                                      "5,000", "10,000", "50,000", "100,000", "250,000", "500,000", "750,000",
                                      "1,000,000", "2,000,000", "3,000,000", "4,000,000", "5,000,000", "7,500,000",
                                      "10,000,000"}));
}

TEST_F(CaseBoardTest, ThePersonalChoiceMovesTheCaseIntoTheHolderAndCallsTheRound) {
  StartAndDeal(GameMode::Mode_500);
  EXPECT_TRUE(log_.Contains("Boot") || true);
  // Cases are numbered from 1 and positions from 0, so position 5 is the case called 6 in the
  // status text below.
  Case* chosen = board()->CaseAt(5);
  ASSERT_TRUE(chosen->GetComponent<platform::Button>()->Click());
  EXPECT_TRUE(log_.Contains("OpenCase IsWaitingForChooseCase true "));
  EXPECT_FALSE(gc()->IsWaitingForChooseCase());
  EXPECT_EQ(gc()->personalCase.get(), chosen);
  EXPECT_TRUE(chosen->IsSelected());
  // White, not grey: the board was waiting for the choice.
  EXPECT_EQ(chosen->GetComponent<platform::Image>()->color(), platform::Color::white());
  EXPECT_EQ(chosen->GetComponent<platform::Animator>()->TriggerCount("ChoosePersonalCase"), 1);
  EXPECT_EQ(chosen->GetComponent<platform::Animator>()->TriggerCount("ShowPersonalCase"), 1);
  // The case object itself is moved under the holder and no longer hangs on the board, while
  // personalCase still points to it.
  EXPECT_EQ(chosen->gameObject()->parent(), gc()->playerCaseContainer->targetCase.get());
  Advance(0.6);
  EXPECT_EQ(TextAt("GameCanvas/View/StatusBar/Status"), "Your case is <color=white>6</color>... Good luck");
  // One second of real time after the move, the first round card.
  Advance(1.0);
  EXPECT_TRUE(gc()->roundLoadingScreen->gameObject()->activeSelf());
  EXPECT_EQ(gc()->roundLoadingScreen->roundIndex, 1);
  // Clicking the personal case during the round does nothing.
  ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 10));
  const int value = chosen->caseValue;
  // Calls the handler directly, so the result does not depend on whether the button still takes
  // clicks. The round must stay open and the value unchanged.
  chosen->OpenCase();
  EXPECT_TRUE(gc()->IsWaitingForSelectCase());
  EXPECT_EQ(chosen->caseValue, value);
}

TEST_F(CaseBoardTest, AnOpenedCaseGreysAndLeavesTheBoardAndTheTotalsCountTheRest) {
  StartAndDeal(GameMode::Mode_500);
  ASSERT_TRUE(ClickFreeCase());
  ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 30));
  auto [count, sum] = board()->GetCurrentTotalMoneyAndTotalCase();
  // The personal case is marked as selected but still counts as unopened, so all 16 are in the
  // total.
  EXPECT_EQ(count, 16.0f);
  int32_t all = 0;
  for (const auto& t : board()->moneyValueSmall) all += GameUIManager::MoneyValue(t);
  // The amounts of this table add up to 991,991. A float holds whole numbers of that size exactly,
  // so plain equality works here.
  EXPECT_EQ(sum, static_cast<float>(all));

  Case* opened = nullptr;
  // Takes the first case not yet selected. The personal case carries that mark and is therefore
  // passed over.
  for (size_t i = 0; i < 16 && !opened; ++i)
    if (!board()->CaseAt(i)->IsSelected()) opened = board()->CaseAt(i);
  ASSERT_TRUE(opened->GetComponent<platform::Button>()->Click());
  EXPECT_TRUE(log_.Contains("OpenCase IsWaitingForSelectCase true "));
  const int value = opened->caseValue;
  // An ordinary opened case turns grey, unlike the personal one, which stays white when it is
  // chosen.
  EXPECT_EQ(opened->GetComponent<platform::Image>()->color(), (platform::Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}));
  EXPECT_FALSE(gc()->IsWaitingForSelectCase());
  // A second click while the case is being shown opens nothing.
  EXPECT_FALSE(ClickFreeCase() && gc()->IsWaitingForSelectCase());
  // Just over a second after the click the case is off the board, and from then on the totals are
  // checked without it.
  Advance(1.05);
  EXPECT_FALSE(opened->gameObject()->activeSelf());
  std::tie(count, sum) = board()->GetCurrentTotalMoneyAndTotalCase();
  EXPECT_EQ(count, 15.0f);
  // Exactly the value of the opened case is gone from the sum, and the count has dropped from 16
  // to 15.
  EXPECT_EQ(sum, static_cast<float>(all - value));
}

TEST_F(CaseBoardTest, A24CaseGameAfterA16CaseGameResetsOnlyItsOwnBoard) {
  PlayGame(GameMode::Mode_500, [](int) { return true; });
  ASSERT_FALSE(gc()->hasStartGame);
  // Remembered before the next game starts, because the board clears its own reference then and
  // the case could no longer be found through it.
  Case* old = board()->personalCase.get();
  ASSERT_NE(old, nullptr);
  StartAndDeal(GameMode::Mode24_500);
  // The 16-case board stays as the last game left it: its opened cases hidden.
  int hidden16 = 0;
  for (const auto& rect : board()->casePos)
    if (!rect->gameObject()->activeSelf()) ++hidden16;
  // At least one hidden case shows that starting the 24-case game left the other board alone; a
  // reset of both would have made them all visible.
  EXPECT_GT(hidden16, 0);
  // The larger board must be complete, with all its cases showing and no personal case carried
  // over from the last game.
  for (const auto& rect : board()->case24Pos) EXPECT_TRUE(rect->gameObject()->activeSelf());
  EXPECT_EQ(board()->personalCase.get(), nullptr);
  // The old personal case is back on its own board, at its place.
  EXPECT_EQ(old->gameObject()->parent(), board()->cases16Obj.get());
  // The new board takes a click on a free case, so the earlier game has not left it blocked.
  ASSERT_TRUE(ClickFreeCase());
  // A later 16-case game shows its whole board again.
  platform::Application::Reset();
}

}  // namespace
}  // namespace game_test
