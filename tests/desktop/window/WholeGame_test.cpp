// A whole 16-case game in a real window (under the private Xvfb server of run-under-xvfb), played
// the way a person plays it: every choice is a mouse click at a screen point, found from where the
// control is drawn, and the name is typed on the keyboard. The leaderboard service is the one the
// game's own start-up starts for its profile's address (a free port of this machine here); it goes
// away before the name is typed and comes back later, and the name reaches it then. Every screen a
// player meets is kept as a screenshot, in a portrait window and in a landscape one.
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/Cash.h"
#include "game/GameController.h"
#include "game/GameUIManager.h"
#include "game/Girl.h"
#include "core/config/GlobalConfig.h"
#include "leaderboard/Leaderboard.h"
#include "leaderboard/LeaderboardRestAPI.h"
#include "leaderboard/LeaderboardWriteQueue.h"
#include "leaderboard/LocalLeaderboardService.h"
#include "platform/GameObject.h"
#include "platform/ui/InputField.h"
#include "player/UserData.h"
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

constexpr const char* kBoard = "MasterCanvas/Leaderboard(Clone)/Panel";
constexpr const char* kNamePopup = "MasterCanvas/ChangeName(Clone)/Panel";

// A port nothing listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

class WholeGameTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    zelko::UserData::set_UserName("");  // a first start: the game asks for a name at the end
    url_ = "http://127.0.0.1:" + std::to_string(FreePort());
    auto profile = zelko::GlobalConfig::Ins()->SelectProfile();
    ASSERT_TRUE(profile);
    profile->leaderboardUrl = url_;
    StartService();
  }
  void TearDown() override {
    service_.reset();
    GameWindowTest::TearDown();
  }
  // What the game's start-up does for its profile's leaderboard address.
  void StartService() {
    service_ = zelko::LocalLeaderboardService::ForSelectedProfile();
    ASSERT_TRUE(service_ && service_->running()) << "the start-up started no service at " << url_;
  }
  // Waits for a task, the window going on meanwhile.
  template <class T>
  void Await(platform::Task<T> task) {
    EXPECT_TRUE(game_->StepUntil([&] { return task.IsCompleted(); }, 20, kDt));
  }
  // Other players on the board, one without a name.
  void SeedBoard() {
    const std::vector<std::pair<std::string, uint64_t>> players = {
        {"Marta K.", 2400000}, {"Jonas", 1250000}, {"Priya S.", 880000}, {"", 640000},
        {"Leon the Lion", 410000}, {"Sofia R.", 230000}, {"Mateo", 120000}, {"Yuki", 60000}, {"Hana B.", 9000}};
    int n = 0;
    for (const auto& [name, score] : players) {
      ++n;
      const std::string id = "seed-player-" + std::to_string(n) + "x" + std::to_string(1000 + n);
      if (!name.empty()) Await(zelko::LeaderboardRestAPI::UpdateNameAsync(id, GameUIManager::leaderboardID, name));
      Await(zelko::LeaderboardRestAPI::ReportScoreAsync(id, GameUIManager::leaderboardID, score, ""));
    }
  }

  // The first case on the board that can still be opened (none: 0).
  int FreeCase() {
    CaseManager* board = gc()->caseManager.get();
    for (size_t i = 0; i < board->currentCasePos().size(); ++i) {
      Case* c = board->CaseAt(i);
      if (c && !c->IsSelected() && c->gameObject()->activeInHierarchy()) return c->caseNumber;
    }
    return 0;
  }

  std::string url_;
  std::unique_ptr<zelko::LocalLeaderboardService> service_;
};

TEST_F(WholeGameTest, ASixteenCaseGameIsPlayedByClicksAtScreenPointsToItsWinnings) {
  ASSERT_TRUE(SceneManager::LoadScene("Boot"));
  ASSERT_TRUE(game_->StepUntil([&] { return gc() && Reachable("GameCanvas/View/MainMenu/Mode16_500K"); }, 60, kDt))
      << "the boot did not reach the menu";
  SeedBoard();
  game_->StepSeconds(1);
  EXPECT_FALSE(game_->Screenshot("game-menu").empty());
  EXPECT_EQ(GameObject::Find("FPS Display"), nullptr) << "the player's profile shows no developer overlay";
  const double cashBefore = Cash::Value();

  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode16_500K"));
  EXPECT_TRUE(gc()->hasStartGame) << "the click at the mode button started the game";
  // The banner asks for the player's case, then the board waits for the choice.
  ASSERT_TRUE(game_->StepUntil([] { return Shown("GameCanvas/View/CaseManager/ChooseCasePopup"); }, 30, kDt));
  game_->StepSeconds(0.8, kDt);
  EXPECT_FALSE(game_->Screenshot("game-choose-case").empty());
  ASSERT_TRUE(game_->StepUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30, kDt));
  const std::string personal = kCases + std::to_string(7);
  ASSERT_TRUE(ClickWhenReachable(personal));
  ASSERT_NE(gc()->personalCase, nullptr) << "the click chose the personal case";
  EXPECT_EQ(gc()->personalCase->caseNumber, 7);
  // The round's title card at its largest.
  ASSERT_TRUE(game_->StepUntil([] { return Shown("GameCanvas/View/RoundLoadingScreen"); }, 10, kDt));
  game_->StepSeconds(1.2, kDt);
  EXPECT_FALSE(game_->Screenshot("game-round-title").empty());

  int opened = 0, offers = 0;
  bool boardShot = false, moneyShot = false, offerShot = false, presenterShot = false, ownShot = false, phoneShot = false;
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
        // After the deal the presenter holds the player's own case, closed, with its number.
        Girl* presenter = g->girl.get();
        if (!ownShot && offers == 3 && presenter && presenter->hasOpenPersonalCase &&
            Shown("GameCanvas/View/OpenCaseScene/Girl")) {
          game_->StepSeconds(0.4, kDt);
          ownShot = !game_->Screenshot("game-own-case").empty();
          EXPECT_EQ(presenter->currentOpeningCase.get(), g->personalCase.get());
        }
        if (!phoneShot && Shown("GameCanvas/View/BankOfferScene/Phone/PhoneRingEffect")) {
          game_->StepSeconds(0.3, kDt);
          phoneShot = !game_->Screenshot("game-banker-calls").empty();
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
  EXPECT_TRUE(boardShot && presenterShot && moneyShot && offerShot && ownShot && phoneShot);
  game_->StepSeconds(2, kDt);
  EXPECT_FALSE(game_->Screenshot("game-winnings").empty());

  const int winnings = gc()->winningMoney;
  // The service goes away before the way back: the name typed now is sent once it is there again.
  service_->Stop();
  ASSERT_TRUE(ClickWhenReachable("GameCanvas/View/WinningPopup/BackToMainButton"));

  // Without a name the game asks for one; the keyboard types into the field at once.
  const std::string field = std::string(kNamePopup) + "/InputField";
  ASSERT_TRUE(game_->StepUntil([&] { return Reachable(field); }, 10, kDt)) << "no name popup";
  auto* input = GameObject::Find(field)->GetComponent<platform::InputField>();
  ASSERT_TRUE(input->isFocused());
  EXPECT_EQ(input->text().rfind("User", 0), 0u) << "the default name stands in the field";
  game_->TypeText("Ada Lovelacf");      // typed over the selected default name
  game_->PressKey(SDLK_BACKSPACE);
  game_->TypeText("e");
  game_->PressKey(SDLK_HOME);
  game_->PressKey(SDLK_DELETE);
  game_->TypeText("Å");
  EXPECT_EQ(input->text(), "Åda Lovelace");
  SDL_SetClipboardText(" Jr.");
  game_->PressKey(SDLK_END);
  game_->PressKey(SDLK_v, KMOD_CTRL);
  EXPECT_EQ(input->text(), "Åda Lovelace Jr.") << "pasted at the caret";
  game_->StepSeconds(0.3, kDt);
  EXPECT_FALSE(game_->Screenshot("game-name").empty());
  game_->PressKey(SDLK_ESCAPE);
  EXPECT_TRUE(Shown(field)) << "the name popup cannot be closed: it needs a name";
  game_->PressKey(SDLK_RETURN);
  EXPECT_EQ(zelko::UserData::UserName(), "Åda Lovelace Jr.") << "Return confirms";
  // The rank check over the winnings, then the card on the way back to the menu.
  if (game_->StepUntil([] { return Shown("MasterCanvas/LeaderboardRankUp(Clone)/Panel"); }, 5, kDt)) {
    game_->StepSeconds(0.6, kDt);
    EXPECT_FALSE(game_->Screenshot("game-rank-check").empty());
  }
  ASSERT_TRUE(game_->StepUntil([] { return Shown("GameCanvas/View/RoundLoadingScreen"); }, 30, kDt));
  game_->StepSeconds(1.2, kDt);
  EXPECT_FALSE(game_->Screenshot("game-back-to-menu").empty());

  ASSERT_TRUE(game_->StepUntil([&] { return Reachable("GameCanvas/View/MainMenu/Mode16_500K"); }, 40, kDt));
  EXPECT_EQ(Cash::Value() - cashBefore, winnings);
  EXPECT_TRUE(Shown("GameCanvas/View/SponsorText")) << "the footer is back on the menu";

  // The leaderboard while the service is away: it says so and offers to try again.
  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/LeaderboardButton"));
  const std::string retry = std::string(kBoard) + "/Status/RetryButton";
  ASSERT_TRUE(game_->StepUntil([&] { return Reachable(retry); }, 20, kDt)) << "no way to try again";
  EXPECT_EQ(TextAt(std::string(kBoard) + "/Status/Message"), "The leaderboard cannot be reached right now.");
  game_->StepSeconds(0.5, kDt);
  EXPECT_FALSE(game_->Screenshot("leaderboard-down").empty());
  EXPECT_FALSE(zelko::LeaderboardWriteQueue::Pending().empty()) << "the name and the score wait";

  // The next start-up starts it again, on its boards. Trying again shows them, and the name and the
  // score that waited go out at once; the board opened again has them.
  StartService();
  ASSERT_TRUE(game_->Click(retry));
  ASSERT_TRUE(game_->StepUntil([&] { return zelko::LeaderboardWriteQueue::Pending().empty(); }, 30, kDt))
      << "the waiting name and score did not reach the service";
  ASSERT_TRUE(game_->StepUntil([&] { return !Shown(retry); }, 10, kDt));
  ASSERT_TRUE(game_->Click(std::string(kBoard) + "/CloseButton"));
  ASSERT_TRUE(game_->StepUntil([&] { return GameObject::Find(kBoard) == nullptr; }, 5, kDt));
  ASSERT_TRUE(ClickWhenReachable("GameCanvas/View/MainMenu/LeaderboardButton"));
  const std::string myName = std::string(kBoard) + "/MyRow/Name";
  ASSERT_TRUE(game_->StepUntil([&] { return TextAt(myName) == "Åda Lovelace Jr."; }, 20, kDt))
      << "the own row shows " << TextAt(myName);
  ASSERT_TRUE(game_->StepUntil([&] { return !Shown(std::string(kBoard) + "/Status"); }, 20, kDt));
  game_->StepSeconds(0.5, kDt);
  EXPECT_FALSE(game_->Screenshot("leaderboard").empty());
  // The service has the name the player typed while it was away.
  auto board = zelko::LeaderboardRestAPI::LoadTopScores(zelko::UserData::UserId(), GameUIManager::leaderboardID,
                                                        zelko::LeaderboardTimespan::AllTime,
                                                        zelko::LeaderboardTimeForm::Current, 25);
  Await(board);
  bool named = false;
  for (const auto& row : board.Result().scores)
    if (row && row->userId == zelko::UserData::UserId())
      named = row->userName == "Åda Lovelace Jr." && static_cast<double>(row->value) == Cash::Value();
  EXPECT_TRUE(named) << "the service holds the typed name and the score";
  game_->PressKey(SDLK_ESCAPE);
  EXPECT_TRUE(game_->StepUntil([&] { return GameObject::Find(kBoard) == nullptr; }, 5, kDt)) << "Escape closes it";

  // The settings panel over the menu, with the name; the back key closes it.
  ASSERT_TRUE(ClickWhenReachable("GameCanvas/View/MainMenu/SettingsButton"));
  game_->StepSeconds(0.5, kDt);
  EXPECT_EQ(TextAt("GameCanvas/View/SettingPopup/Panel/UserName"), "Åda Lovelace Jr.");
  EXPECT_FALSE(game_->Screenshot("game-settings").empty());
  game_->PressKey(SDLK_AC_BACK);
  EXPECT_TRUE(game_->StepUntil([&] { return Reachable("GameCanvas/View/MainMenu/Mode16_500K"); }, 5, kDt));

  // A landscape window keeps the portrait screen whole, centred between bars; clicks still land.
  SDL_SetWindowSize(game_->window().window(), 960, 540);
  ASSERT_TRUE(game_->StepUntil([] { return platform::Screen::height() == 540; }, 5, kDt)) << "no resize";
  EXPECT_EQ(platform::Screen::width(), 304);
  game_->StepSeconds(0.5, kDt);
  const auto frame = game_->Capture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width(), 960);
  const platform::Color32 bar = frame->GetPixel(20, 270);
  EXPECT_LT(bar.r + bar.g + bar.b, 30) << "bars beside the screen";
  EXPECT_FALSE(game_->Screenshot("game-landscape").empty());
  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode24_500K"));
  EXPECT_TRUE(gc()->hasStartGame) << "a click at the mode button in the landscape window starts a game";
  EXPECT_TRUE(gc()->IsGameMode24Cases());
  ASSERT_TRUE(game_->StepUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30, kDt));
  EXPECT_FALSE(game_->Screenshot("game-landscape-board").empty());

  // Back in a portrait window, the settings over the board: a panel of their own.
  SDL_SetWindowSize(game_->window().window(), 540, 960);
  ASSERT_TRUE(game_->StepUntil([] { return platform::Screen::height() == 960; }, 5, kDt)) << "no resize";
  game_->StepSeconds(0.3, kDt);
  EXPECT_FALSE(game_->Screenshot("game-board-24").empty());
  ASSERT_TRUE(ClickWhenReachable("GameCanvas/View/SettingButton"));
  game_->StepSeconds(0.6, kDt);
  EXPECT_TRUE(Reachable("GameCanvas/View/SettingPopup/Panel/CloseButton"));
  EXPECT_FALSE(game_->Screenshot("game-settings-ingame").empty());
}

}  // namespace
}  // namespace desktop_test
