// The pre-set outcome: the remote rate lists and limits, the pick with its protect and hope values,
// the raise of the personal case and the swap when a protected case is opened too early.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/config/RemoteConfig.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

TEST(RateListParseTest, SplitsAtCommasAndDropsEmptyOrUnreadablePieces) {
  test_support::LogCapture log;
  EXPECT_EQ(GameController::GetIntsFromString("2,5,10,16"), (std::vector<int>{2, 5, 10, 16}));
  EXPECT_EQ(GameController::GetIntsFromString(" 3 ,, -4,+7 ,"), (std::vector<int>{3, -4, 7}));
  EXPECT_TRUE(log.errors().empty());
  EXPECT_EQ(GameController::GetIntsFromString("4,x5,6,99999999999"), (std::vector<int>{4, 6}));
  ASSERT_EQ(log.errors().size(), 2u);
  for (const auto& e : log.errors()) EXPECT_NE(e.find("Value in string was not an int."), std::string::npos);
  EXPECT_TRUE(GameController::GetIntsFromString("").empty());
  EXPECT_TRUE(GameController::GetIntsFromString(",,").empty());
}

class RateListTest : public GameTest {
 protected:
  // A 16-case 500,000 game whose board is dealt, as at the personal choice.
  void DealBoard(GameMode mode) {
    ASSERT_TRUE(Click(ModeButton(mode)));
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30));
  }
  std::vector<int> BoardValues() {
    std::vector<int> values;
    for (size_t i = 0; i < board()->currentCasePos().size(); ++i) values.push_back(board()->CaseAt(i)->caseValue);
    return values;
  }
};

TEST_F(RateListTest, RemoteListsReplaceTheBuiltInOnesOnlyWhenTheyHoldAnEntry) {
  zelko::RemoteConfig::Activate({{"mode16_500k_money_random_rate", "3, 4"},
                                 {"mode24_500k_money_random_rate", "none"},
                                 {"mode16_1000k_money_random_rate", ""},
                                 {"limit_round_protect_case", "2"},
                                 {"limit_get_hope_case_mode24", "7"}});
  gc()->GetDataRemote();
  EXPECT_EQ(GameUIManager::mode16_500RandomCaseRate, (std::vector<int>{3, 4}));
  EXPECT_EQ(GameUIManager::mode24_500RandomCaseRate.size(), 20u);
  EXPECT_EQ(GameUIManager::mode16_1000RandomCaseRate.size(), 20u);
  EXPECT_EQ(GameUIManager::mode16_limitRoundProtectCase, 2);
  EXPECT_EQ(GameUIManager::mode16_limitHopeCase, 4);
  EXPECT_EQ(GameUIManager::mode24_limitRoundProtectCase, 2);
  EXPECT_EQ(GameUIManager::mode24_limitHopeCase, 7);
}

TEST_F(RateListTest, WithoutRemoteValuesTheLimitsTakeTheirDefaultsAtSceneStart) {
  EXPECT_EQ(GameUIManager::mode16_limitRoundProtectCase, 1);
  EXPECT_EQ(GameUIManager::mode16_limitHopeCase, 4);
  EXPECT_EQ(GameUIManager::mode24_limitRoundProtectCase, 2);
  EXPECT_EQ(GameUIManager::mode24_limitHopeCase, 5);
}

TEST_F(RateListTest, TheIndexAdvancesPerGameOfItsModeAndWraps) {
  GameController* g = gc();
  g->set_GamePrize(500000);
  g->set_IsGameMode24Cases(false);
  GameUIManager::mode16_500RandomCaseRate = {2, 5, 10};
  for (int expected : {1, 2, 0, 1}) {
    g->CheckRandomIndex();
    EXPECT_EQ(GameUIManager::RandomResult16_500Index(), expected);
  }
  EXPECT_EQ(GameUIManager::RandomResult24_500Index(), 0);
  g->set_GamePrize(123);
  g->CheckRandomIndex();
  EXPECT_EQ(GameUIManager::RandomResult16_500Index(), 1);
}

TEST_F(RateListTest, TheFirstGameDrawsThePickFromTheTwoLargestAndHopesAmongTheNextTwo) {
  std::set<int> picks, hopes;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    platform::Random::InitState(seed);
    gc()->set_GamePrize(500000);
    gc()->set_IsGameMode24Cases(false);
    const int pick = board()->RandomFinalMoney(0, GameUIManager::mode16_500RandomCaseRate, board()->moneyValueSmall);
    ASSERT_TRUE(pick == 300000 || pick == 500000) << pick;
    EXPECT_EQ(GameUIManager::MoneyCaseProtect(), pick == 300000 ? 500000 : 300000);
    const int hope = GameUIManager::MoneyCaseHope();
    ASSERT_TRUE(hope == 100000 || hope == 50000) << hope;
    picks.insert(pick);
    hopes.insert(hope);
  }
  EXPECT_EQ(picks.size(), 2u);
  EXPECT_EQ(hopes.size(), 2u);
  EXPECT_TRUE(log_.Contains("Pemko - Number Money Random Pick: 2 || Money Pick: "));
}

TEST_F(RateListTest, RatesOutsideTheBoardAreClampedToWhatItHolds) {
  gc()->set_GamePrize(500000);
  gc()->set_IsGameMode24Cases(false);
  const auto& table = board()->moneyValueSmall;
  // Below one: the largest value alone, nothing left to protect.
  for (int rate : {0, -3}) {
    EXPECT_EQ(board()->RandomFinalMoney(0, {rate}, table), 500000);
    EXPECT_EQ(GameUIManager::MoneyCaseProtect(), 0);
  }
  // Beyond the board: every value can be drawn.
  std::set<int> drawn;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    platform::Random::InitState(seed);
    drawn.insert(board()->RandomFinalMoney(0, {30}, table));
  }
  EXPECT_EQ(drawn.size(), table.size());
  // A hope limit above the board draws among all values but the pick and the protect value.
  GameUIManager::mode16_limitHopeCase = 40;
  std::set<int> hopes;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    platform::Random::InitState(seed);
    const int pick = board()->RandomFinalMoney(0, {1}, table);
    EXPECT_EQ(pick, 500000);
    hopes.insert(GameUIManager::MoneyCaseHope());
  }
  EXPECT_EQ(hopes.size(), table.size() - 1);
  EXPECT_EQ(hopes.count(500000), 0u);
}

TEST_F(RateListTest, ThePersonalCaseEndsAtLeastAtThePick) {
  for (int game = 0; game < 3; ++game) {
    DealBoard(GameMode::Mode_500);
    ASSERT_TRUE(ClickFreeCase(game * 3));
    Case* own = gc()->personalCase.get();
    ASSERT_NE(own, nullptr);
    // The first entry of the built-in list draws from the two largest values.
    EXPECT_TRUE(own->caseValue == 300000 || own->caseValue == 500000) << own->caseValue;
    // Every value is still on exactly one case.
    auto values = BoardValues();
    std::sort(values.begin(), values.end());
    std::vector<int> table;
    for (const auto& t : board()->moneyValueSmall) table.push_back(GameUIManager::MoneyValue(t));
    EXPECT_EQ(values, table);
    // Back to the menu for the next try: a fresh scene.
    FreshScene();
  }
}

TEST_F(RateListTest, TheProtectValueTradesAwayUntilItsLastRoundThenOpensAsItIs) {
  // The personal case can take the protect value itself (it trades up to the first case holding at
  // least the pick): deal again until the protect value is on the board.
  int protect = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    DealBoard(GameMode::Mode_500);
    ASSERT_TRUE(ClickFreeCase());
    ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 30));
    protect = GameUIManager::MoneyCaseProtect();
    if (gc()->personalCase->caseValue != protect) break;
    FreshScene();
  }
  ASSERT_NE(gc()->personalCase->caseValue, protect) << "no deal left the protect value on the board";
  auto caseHolding = [&](int value) -> Case* {
    for (size_t i = 0; i < board()->currentCasePos().size(); ++i) {
      Case* c = board()->CaseAt(i);
      if (!c->IsSelected() && c->caseValue == value) return c;
    }
    return nullptr;
  };
  struct Step {
    int round;
    bool trades;
  };
  for (const Step step : {Step{0, true}, Step{1, true}, Step{2, false}}) {
    Case* target = caseHolding(protect);
    ASSERT_NE(target, nullptr) << "round " << step.round;
    gc()->set_Round(step.round);
    gc()->set_IsWaitingForSelectCase(false);  // a click that opens nothing still swaps
    ASSERT_TRUE(target->GetComponent<platform::Button>()->Click());
    EXPECT_EQ(target->caseValue != protect, step.trades) << "round " << step.round;
  }
}

TEST_F(RateListTest, TheHopeValueStaysOnThe16CaseBoardInEveryRound) {
  DealBoard(GameMode::Mode_500);
  ASSERT_TRUE(ClickFreeCase());
  ASSERT_TRUE(AdvanceUntil([&] { return gc()->IsWaitingForSelectCase(); }, 30));
  const int hope = GameUIManager::MoneyCaseHope();
  gc()->set_IsWaitingForSelectCase(false);
  for (int round = 0; round < 4; ++round) {
    Case* holder = nullptr;
    for (size_t i = 0; i < board()->currentCasePos().size(); ++i)
      if (Case* c = board()->CaseAt(i); !c->IsSelected() && c->caseValue == hope) holder = c;
    ASSERT_NE(holder, nullptr);
    gc()->set_Round(round);
    holder->GetComponent<platform::Button>()->Click();
    EXPECT_NE(holder->caseValue, hope) << "round " << round;
  }
}

}  // namespace
}  // namespace game_test
