// A game from the menu to the winnings, by clicks on the scene: the title cards, the rounds, the
// answers, the reveal, the winning popup and the return with its Cash credit and leaderboard report.
#include <gtest/gtest.h>

#include "game/ChangeNamePopup.h"
#include "game/GameBroker.h"
#include "game/RoundLoadingScreen.h"
#include "game/WinningPopupScene.h"
#include "game/Winnings.h"
#include "leaderboard/Leaderboard.h"
#include "platform/Audio.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/FlowPopup.h"
#include "player/UserCurrency.h"
#include "game/GameFixture.h"
#include "support/LeaderboardRecorder.h"
#include "support/TrackingProbe.h"

namespace game_test {
namespace {

constexpr double kDt = 0.25;

class GameFlowTest : public GameTest {
 protected:
  test_support::LeaderboardRecorder leaderboard_;
};

TEST_F(GameFlowTest, A16CaseGamePlaysFourRoundsAndPaysThePersonalCaseAfterTheLastNoDeal) {
  EXPECT_FALSE(gc()->lastDeal->gameObject()->activeSelf());
  const double cashBefore = Cash::Value();
  int rounds = 0;
  const GameRecord game = PlayGame(
      GameMode::Mode_500,
      [&](int offer) {
        // The offer follows four rounds of 5, 4, 3 and 2 cases.
        EXPECT_EQ(gc()->Round(), offer + 1);
        rounds = offer + 1;
        return false;
      },
      3, kDt);
  ASSERT_TRUE(game.returned);
  EXPECT_EQ(rounds, 4);
  EXPECT_EQ(gc()->Round(), 4);
  EXPECT_EQ(game.casesOpened, 14);
  EXPECT_EQ(game.offers.size(), 4u);
  EXPECT_EQ(game.dealAt, -1);
  EXPECT_EQ(game.winnings, game.personalValue);
  EXPECT_EQ(game.winningText, GameUIManager::FormatMoney(game.personalValue, true));
  EXPECT_EQ(Cash::Value() - cashBefore, game.winnings);
  // The menu shows the last deal, the report carries the whole balance.
  EXPECT_TRUE(gc()->lastDeal->gameObject()->activeSelf());
  EXPECT_EQ(gc()->lastDeal->text(), "Last Deal:  " + GameUIManager::FormatMoney(game.winnings, true));
  EXPECT_EQ(platform::PlayerPrefs::GetInt("LastDeal", -1), game.winnings);
  ASSERT_FALSE(leaderboard_.writes().empty());
  EXPECT_EQ(leaderboard_.writes().back().leaderboardIds, std::vector<std::string>{"LUMERA_VOX"});
  EXPECT_EQ(leaderboard_.Scores().back(), static_cast<uint64_t>(Cash::Value()));
  EXPECT_TRUE(gc()->mainMenuTitle->activeSelf());
  EXPECT_FALSE(gc()->winnningPopup->activeSelf());
  // The next game of the mode uses the next entry of its rate list.
  EXPECT_EQ(GameUIManager::RandomResult16_500Index(), 1);
  EXPECT_TRUE(log_.Contains("HAI SHOW WIN"));
}

TEST_F(GameFlowTest, TheRoundCardsAndStatusLinesFollowTheBoard) {
  struct Board {
    GameMode mode;
    std::vector<int> cards;
    std::vector<int> perRound;
  };
  for (const Board& b : {Board{GameMode::Mode_500, {0, 1, 2, 3, 4, 8}, {5, 4, 3, 2}},
                         Board{GameMode::Mode24_500, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {6, 5, 4, 3, 2, 1, 1}}}) {
    LoadMain();
    std::vector<int> cards;
    std::vector<std::string> statuses;
    auto* card = gc()->roundLoadingScreen.get();
    bool up = false;
    ASSERT_TRUE(Click(ModeButton(b.mode)));
    int opened = 0;
    bool back = false;
    const bool done = AdvanceUntil(
        [&] {
          const bool nowUp = card->gameObject()->activeSelf();
          if (nowUp && !up) cards.push_back(card->roundIndex);
          up = nowUp;
          GameController* g = gc();
          if (g->IsWaitingForChooseCase()) ClickFreeCase();
          if (g->IsWaitingForSelectCase()) {
            statuses.push_back(g->txChooseCaseStatus->text());
            ClickFreeCase();
            ++opened;
          }
          if (banker()->OfferOpen()) Click("GameCanvas/View/BankOfferScene/AnswerBtns/NoDealButton");
          if (!back && g->backToMainButton->IsInteractable()) back = g->backToMainButton->Click();
          return back && g->mainMenu->activeSelf() && !nowUp;
        },
        3000, kDt);
    ASSERT_TRUE(done);
    EXPECT_EQ(cards, b.cards);
    // One status line per case to open, counting down in each round.
    std::vector<std::string> expected;
    for (int n : b.perRound)
      for (int left = n; left >= 1; --left)
        expected.push_back("You need to open <color=white>" + std::to_string(left) +
                           (left == 1 ? "</color> more case before next step" : "</color> more cases before next step"));
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(gc()->Round(), static_cast<int>(b.perRound.size()));
    platform::Application::Reset();
    Prepare();
  }
}

TEST_F(GameFlowTest, ADealAtTheFirstOfferPaysTheOfferAndStillRevealsThePersonalCase) {
  const GameRecord game = PlayGame(GameMode::Mode24_500, [](int) { return true; }, 0, kDt);
  ASSERT_TRUE(game.returned);
  ASSERT_EQ(game.offers.size(), 1u);
  EXPECT_EQ(game.winnings, game.offers[0]);
  EXPECT_EQ(game.cashAfter - game.cashBefore, game.offers[0]);
  // The personal case was opened all the same.
  EXPECT_FALSE(gc()->personalCase->gameObject()->activeSelf());
  EXPECT_EQ(gc()->LastOffer(), game.offers[0]);
}

TEST_F(GameFlowTest, TheWayBackCreditsTheWinningsOnceHoweverOftenItIsPressed) {
  ASSERT_TRUE(ToWinningPopup());
  const double before = Cash::Value();
  const int winnings = gc()->WinningMoney();
  ASSERT_GT(winnings, 0);
  gc()->BackToMain();
  gc()->BackToMain();
  Click("GameCanvas/View/WinningPopup/BackToMainButton");
  Advance(8, kDt);
  gc()->BackToMain();
  Advance(8, kDt);
  EXPECT_EQ(Cash::Value() - before, winnings);
  EXPECT_EQ(leaderboard_.Scores().size(), 1u);
  EXPECT_TRUE(gc()->mainMenu->activeSelf());
}

TEST_F(GameFlowTest, WinningsOfAGameQuitBeforeItsReturnAreCreditedAtTheNextStart) {
  ASSERT_TRUE(ToWinningPopup());
  const double before = Cash::Value();
  const int winnings = gc()->WinningMoney();
  ASSERT_GT(winnings, 0);
  // The app goes away with the winning popup up; everything is saved as on quit.
  platform::Application::Quit();
  platform::Application::Reset();
  Prepare();
  EXPECT_EQ(Cash::Value(), before);
  LoadMain();
  EXPECT_EQ(Cash::Value(), before + winnings);
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(Winnings::kPendingWinnings));
  // A start after that credits nothing more.
  platform::Application::Reset();
  Prepare();
  LoadMain();
  EXPECT_EQ(Cash::Value(), before + winnings);
}

TEST_F(GameFlowTest, WinningsOfAGameThatDiedAreCreditedOnceWhateverElseChangedCash) {
  ASSERT_TRUE(ToWinningPopup());
  const int winnings = gc()->WinningMoney();
  ASSERT_GT(winnings, 0);
  // The app is killed with the winning popup up; before the next start, Cash changes otherwise (a
  // cloud copy, another grant).
  platform::Application::Reset();
  Prepare();
  Cash::SetValue(12345);
  zelko::UserCurrency::Ins()->Save();
  LoadMain();
  EXPECT_EQ(Cash::Value(), 12345 + winnings);
  platform::Application::Reset();
  Prepare();
  LoadMain();
  EXPECT_EQ(Cash::Value(), 12345 + winnings);
}

TEST_F(GameFlowTest, ACreditThatLandedBeforeItsMarkWasClearedIsNotPaidAgain) {
  Cash::SetValue(1000);
  // The state a crash between the credit and the clearing of its mark leaves behind.
  platform::PlayerPrefs::SetString(Winnings::kPendingWinningsBase, "400");
  platform::PlayerPrefs::SetInt(Winnings::kPendingWinnings, 600);
  LoadMain();
  EXPECT_EQ(Cash::Value(), 1000);
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(Winnings::kPendingWinnings));
}

TEST_F(GameFlowTest, WithoutANameTheReturnAsksForOneBeforeCrediting) {
  zelko::UserData::set_UserName("");
  ASSERT_TRUE(ToWinningPopup());
  const double before = Cash::Value();
  ASSERT_TRUE(Click("GameCanvas/View/WinningPopup/BackToMainButton"));
  Advance(1, kDt);
  auto* popup = platform::UIPopupManager::GetVisiblePopup("ChangeName");
  ASSERT_NE(popup, nullptr);
  auto* names = popup->GetComponent<ChangeNamePopup>();
  // A default name was made and registered with a score of 0.
  const std::string made = zelko::UserData::UserName();
  EXPECT_EQ(made.substr(0, 4), "User");
  EXPECT_EQ(made.size(), 8u);
  EXPECT_EQ(names->_InputField->text(), made);
  EXPECT_EQ(Cash::Value(), before);
  names->_InputField->set_text("Lucky Player");
  ASSERT_TRUE(names->confirmButton->Click());
  // The name goes to the leaderboard first; its answer comes from another thread.
  EXPECT_TRUE(test_support::StepUntil([&] { return gc()->mainMenu->activeSelf(); }));
  EXPECT_EQ(zelko::UserData::UserName(), "Lucky Player");
  EXPECT_GT(Cash::Value(), before);
  EXPECT_TRUE(gc()->mainMenu->activeSelf());
}

TEST_F(GameFlowTest, MillionModesStartOnlyAfterARewardedAdPaysOut) {
  // No ad to show: nothing happens and the button works again.
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode_1000)));
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(gc()->mainMenu->activeSelf());
  // An ad closed without its reward.
  UseRewardedAd(false);
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_1000)));
  EXPECT_TRUE(AdvanceUntil([] { return platform::SimulatedAdNetwork::FullScreenAd() != nullptr; }, 1));
  EXPECT_FALSE(gc()->hasStartGame) << "not while the ad shows";
  EXPECT_TRUE(AdvancePastRewardedAd());
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(gc()->mainMenu->activeSelf());
  // With the reward the game starts, once the ad has closed.
  UseRewardedAd(true);
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_1000)));
  EXPECT_TRUE(AdvanceUntil([] { return platform::SimulatedAdNetwork::FullScreenAd() != nullptr; }, 1));
  EXPECT_FALSE(gc()->hasStartGame);
  EXPECT_TRUE(AdvancePastRewardedAd());
  EXPECT_TRUE(gc()->hasStartGame);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_1000);
  EXPECT_EQ(gc()->GamePrize(), 1000000);
  EXPECT_TRUE(gc()->IsGameMode24Cases());
  EXPECT_FALSE(gc()->mainMenu->activeSelf());
}

TEST_F(GameFlowTest, APurchaseStartsTheTenMillionGameOfItsBoardButNotDuringAGame) {
  // The store stand-in sells nothing: the button alone starts nothing.
  EXPECT_TRUE(Click(ModeButton(GameMode::Mode24_10Mil)));
  EXPECT_FALSE(gc()->hasStartGame);
  CompletePurchase(true);
  EXPECT_TRUE(gc()->hasStartGame);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_10Mil);
  EXPECT_EQ(gc()->moneyBar.get(), gc()->money24BarSuperBig.get());
  CompletePurchase(false);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode24_10Mil);
  LoadMain();
  CompletePurchase(false);
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_10Mil);
  EXPECT_EQ(gc()->GamePrize(), 10000000);
}

TEST_F(GameFlowTest, TheBrokerForgetsAControllerThatWentWithItsScene) {
  auto& handlers = GameBroker::Ins()->observerProvider.HandlerMaps();
  auto count = [&] {
    auto it = handlers.find("PurchaseCompleted");
    return it == handlers.end() ? size_t{0} : it->second.size();
  };
  EXPECT_EQ(count(), 1u);
  // A new load of the scene replaces the controller: one subscriber still, the live one.
  LoadMain();
  Step();
  EXPECT_EQ(count(), 1u);
  CompletePurchase(false);
  EXPECT_TRUE(gc()->hasStartGame);
}

TEST_F(GameFlowTest, MatchEventsGoOutAtTheThirdFifthSeventhNinthAndEveryTenthGameUpToSeventy) {
  test_support::TrackingProbe::Start();
  std::vector<int> sent;
  for (int match = 1; match <= 75; ++match) {
    const size_t before = test_support::TrackingProbe::Events().size();
    gc()->OnMatchFreeFinished();
    const auto& events = test_support::TrackingProbe::Events();
    if (events.size() > before) {
      EXPECT_EQ(events.back().name, "match_finished_free_" + std::to_string(match));
      sent.push_back(match);
    }
  }
  EXPECT_EQ(sent, (std::vector<int>{3, 5, 7, 9, 10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(platform::PlayerPrefs::GetInt("zeroricore_match_free_count", 0), 75);
  EXPECT_EQ(platform::PlayerPrefs::GetInt("zeroricore_match_reward_count", 0), 0);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

TEST_F(GameFlowTest, AGameCallsEveryCaseAndEveryRoundStepAtTheStoredVolumes) {
  platform::PlayerPrefs::SetFloat("SoundVolume", 0.3f);
  platform::PlayerPrefs::SetFloat("MusicVolume", 0.7f);
  platform::Application::Reset();
  Prepare();
  LoadMain();
  const GameRecord game = PlayGame(GameMode::Mode_500, [](int) { return false; }, 0, 0.25);
  ASSERT_TRUE(game.returned);
  std::vector<std::string> rounds;
  int numbers = 0, amounts = 0, rings = 0;
  for (const auto& sound : platform::Audio::History()) {
    const std::string& name = sound->sound();
    const bool music = name == "GameStart" || name == "Ingame" || name == "HardThinking";
    EXPECT_FLOAT_EQ(sound->audioSource().volume, music ? 0.7f : 0.3f) << name;
    if (name.rfind("MC_Round", 0) == 0) rounds.push_back(name);
    numbers += name.rfind("MC_Number", 0) == 0;
    amounts += name.rfind("MC_OpenCase", 0) == 0;
    rings += name == "BankerPhoneRing";
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 14; ++i) expected.push_back("MC_Round" + std::to_string(i));
  EXPECT_EQ(rounds, expected);
  // The personal choice and each opened case call the number; each opened case its amount.
  EXPECT_EQ(numbers, 1 + 14);
  EXPECT_EQ(amounts, 14);
  EXPECT_EQ(rings, 4);
  EXPECT_TRUE(log_.errors().empty() || log_.errors() == std::vector<std::string>(4, "NoDeal Clicked"));
}

}  // namespace
}  // namespace game_test
