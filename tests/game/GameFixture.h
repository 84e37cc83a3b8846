#pragma once
// The game scene loaded from the content, driven by clicks on its UI model in virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/Cash.h"
#include "game/GameBroker.h"
#include "game/GameController.h"
#include "game/PaidGames.h"
#include "player/GrantJournal.h"
#include "game/GameUIManager.h"
#include "game/MoneyBar.h"
#include "game/RoundLoadingScreen.h"
#include "monetization/ads/Ads.h"
#include "platform/AdNetwork.h"
#include "support/AdsSetup.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace game_test {

inline const char* ModeButton(GameMode mode) {
  switch (mode) {
    case GameMode::Mode_500: return "GameCanvas/View/MainMenu/Mode16_500K";
    case GameMode::Mode24_500: return "GameCanvas/View/MainMenu/Mode24_500K";
    case GameMode::Mode_1000: return "GameCanvas/View/MainMenu/Mode16_1M";
    case GameMode::Mode24_1000: return "GameCanvas/View/MainMenu/Mode24_1M";
    case GameMode::Mode_10Mil: return "GameCanvas/View/MainMenu/Mode16_10M";
    case GameMode::Mode24_10Mil: return "GameCanvas/View/MainMenu/Mode24_10M";
    default: return "";
  }
}

// What one game showed and paid.
struct GameRecord {
  GameMode mode = GameMode::None;
  int personalCaseNumber = 0;
  int personalValue = 0;
  std::vector<int> offers;          // as the offer label showed them
  std::vector<int> expectedBase;    // c / 5 of an independent computation, per offer
  std::vector<int> expectedRange;   // r, per offer
  int dealAt = -1;                  // offer index of the Deal; -1 for No Deal to the end
  int winnings = -1;                // as the winning popup showed them
  int casesOpened = 0;
  std::string winningText;
  double cashBefore = 0, cashAfter = 0;
  bool returned = false;
};

class GameTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Screen::SetResolution(720, 1280);
    platform::Random::InitState(20240607);
    Prepare();
    LoadMain();
  }

  // The player and the profile every test starts from.
  static void Prepare() {
    zelko::UserData::set_UserName("Tester");
    UseTestProfile();
  }

  // Scores and names go to `leaderboardUrl`, by default a port nobody listens on: refused at once, never a
  // service outside the test. Otherwise as a run without a profile: logs and cheats on.
  static void UseTestProfile(std::string leaderboardUrl = {}) {
    if (leaderboardUrl.empty())
      leaderboardUrl = "http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort());
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->verboseLog = profile->debugLog = profile->cheatEnabled = profile->cheatNewDay = true;
    profile->leaderboardUrl = std::move(leaderboardUrl);
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }

  // The app again, as after a restart (without the quit's save), with the test's profile and player name;
  // `beforeScene` runs on the fresh engine before the scene is loaded.
  void Restart(const std::string& leaderboardUrl = {}, const std::function<void()>& beforeScene = {}) {
    platform::Application::Reset();
    UseTestProfile(leaderboardUrl);
    zelko::UserData::set_UserName("Tester");
    if (beforeScene) beforeScene();
    LoadMain();
  }

  void LoadMain() {
    ASSERT_TRUE(platform::SceneManager::LoadScene("Main"));
    Step();
    auto* object = platform::GameObject::Find("GameController");
    controller_ = platform::Ref<GameController>(object ? object->GetComponent<GameController>() : nullptr);
    ASSERT_NE(gc(), nullptr);
  }

  GameController* gc() { return controller_.get(); }
  BankOfferScene* banker() { return gc()->bankOfferScene.get(); }
  CaseManager* board() { return gc()->caseManager.get(); }

  static platform::Button* ButtonAt(const std::string& path) {
    auto* object = platform::GameObject::Find(path);
    return object ? object->GetComponent<platform::Button>() : nullptr;
  }
  static bool Click(const std::string& path) {
    auto* button = ButtonAt(path);
    return button && button->Click();
  }
  static std::string TextAt(const std::string& path) {
    auto* object = platform::GameObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text() : std::string("<none>");
  }
  static bool Active(const std::string& path) { return platform::GameObject::Find(path) != nullptr; }

  // Steps frames of dt until the condition holds; false when `seconds` passed first (or, with coarse
  // frames, a frame count that long at 60 frames a second).
  bool AdvanceUntil(const std::function<bool()>& condition, double seconds, double dt = 1.0 / 60.0) {
    const long long frames = static_cast<long long>(seconds * 60);
    for (long long f = 0; f <= frames; ++f) {
      if (condition()) return true;
      Step(dt);
    }
    return condition();
  }

  // Rewarded ads of the shipped ads configuration (ironSource, then AppLovin MAX), whose stand-ins close
  // them by themselves shortly after they open, with the reward earned or not; returns once one is ready.
  void UseRewardedAd(bool earned) {
    for (const char* network : {"ironsrc", "applovin"}) {
      auto& rewarded = test_support::AdsBehaviour(network, platform::AdFormat::Rewarded);
      rewarded.loadSeconds = 0.05;
      rewarded.closeAfter = 0.1;
      rewarded.earnReward = earned;
    }
    if (!zelko::ads::Ads::GetAdsController(zelko::ads::AdsType::REWARDED)) zelko::ads::Ads::Init();
    EXPECT_TRUE(AdvanceUntil([] { return zelko::ads::Ads::IsAvailable(zelko::ads::AdsType::REWARDED); }, 5));
  }
  // Steps until the rewarded ad on screen has closed.
  bool AdvancePastRewardedAd() {
    return AdvanceUntil([] { return platform::SimulatedAdNetwork::FullScreenAd() == nullptr &&
                                    !zelko::ads::Ads::IsShowing(zelko::ads::AdsType::REWARDED) &&
                                    platform::Time::timeScale() != 0; }, 5);
  }

  // A store purchase of the 10,000,000 game of a board, as the purchase handler reports it.
  // What a completed purchase of a game product does: its grant owes the game, then the broker is told.
  static void CompletePurchase(bool board24) {
    zelko::GrantEntry entry;
    entry.id = zelko::GrantJournal::NewId("test-purchase-");
    entry.source = "a test purchase";
    entry.Add(PaidGames::kGrantKind, PaidGames::GrantStep(entry.id, board24));
    EXPECT_TRUE(zelko::GrantJournal::Grant(entry));
    GameUIManager::set_IsPlayMode24_10Mil(board24);
    GameBroker::Notify("PurchaseCompleted");
  }

  // Clicks the first case of the current layout that can still be opened.
  bool ClickFreeCase(int skip = 0) {
    CaseManager* b = board();
    for (size_t i = 0; i < b->currentCasePos().size(); ++i) {
      Case* c = b->CaseAt(i);
      if (!c || c->IsSelected() || !c->gameObject()->activeInHierarchy()) continue;
      if (skip-- > 0) continue;
      return c->GetComponent<platform::Button>()->Click();
    }
    return false;
  }

  // A 16-case game by clicks up to its winning popup, taking the first offer.
  bool ToWinningPopup(double dt = 0.25) {
    if (!Click(ModeButton(GameMode::Mode_500))) return false;
    return AdvanceUntil(
        [&] {
          if (gc()->IsWaitingForChooseCase() || gc()->IsWaitingForSelectCase()) ClickFreeCase();
          if (banker()->OfferOpen()) Click("GameCanvas/View/BankOfferScene/AnswerBtns/DealButton");
          return gc()->backToMainButton->IsInteractable();
        },
        600, dt);
  }

  // The offer of the banker's formula before its random part: (c / 5, r).
  std::pair<int, int> ExpectedOffer(int roundIndex) {
    CaseManager* b = board();
    int count = 1;
    int32_t sum = 0;
    for (size_t i = 0; i < b->currentCasePos().size(); ++i) {
      Case* c = b->CaseAt(i);
      if (c->IsSelected()) continue;
      ++count;
      sum += c->caseValue;
    }
    sum += gc()->personalCase->caseValue;
    const float avg = static_cast<float>(sum) / static_cast<float>(count);
    const float scaled = avg * static_cast<float>(roundIndex + 1);
    const int c = static_cast<int>(scaled);
    return {c / 5, c / 250};
  }

  // Plays one game from the menu by clicks: the personal case `choose` (0-based, among the free cases),
  // the cases in layout order, and Deal at the offer for which `deal` answers true.
  GameRecord PlayGame(GameMode mode, const std::function<bool(int offerIndex)>& deal, int choose = 0,
                      double dt = 1.0 / 30.0) {
    GameRecord record;
    record.mode = mode;
    record.cashBefore = Cash::Value();
    if (mode == GameMode::Mode_10Mil || mode == GameMode::Mode24_10Mil) {
      EXPECT_TRUE(Click(ModeButton(mode)));
      CompletePurchase(mode == GameMode::Mode24_10Mil);
    } else {
      EXPECT_TRUE(Click(ModeButton(mode)));
      // A million game starts once its rewarded ad has paid out.
      if (mode == GameMode::Mode_1000 || mode == GameMode::Mode24_1000)
        AdvanceUntil([&] { return gc()->hasStartGame; }, 10, dt);
    }
    EXPECT_TRUE(gc()->hasStartGame);
    if (!AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30, dt)) {
      ADD_FAILURE() << "the board never waited for the personal case";
      return record;
    }
    EXPECT_TRUE(ClickFreeCase(choose));
    record.personalCaseNumber = gc()->personalCase ? gc()->personalCase->caseNumber : 0;

    int offerIndex = 0;
    bool answered = true;
    const bool ok = AdvanceUntil(
        [&] {
          GameController* g = gc();
          if (g->IsWaitingForSelectCase()) {
            EXPECT_TRUE(ClickFreeCase());
            ++record.casesOpened;
            return false;
          }
          if (banker()->OfferOpen()) {
            const auto [base, range] = ExpectedOffer(offerIndex);
            record.expectedBase.push_back(base);
            record.expectedRange.push_back(range);
            const std::string shown = TextAt("GameCanvas/View/BankOfferScene/BankOfferMoney/OfferText");
            record.offers.push_back(GameUIManager::MoneyValue(shown));
            const bool take = deal(offerIndex);
            if (take) record.dealAt = offerIndex;
            EXPECT_TRUE(Click(take ? "GameCanvas/View/BankOfferScene/AnswerBtns/DealButton"
                                   : "GameCanvas/View/BankOfferScene/AnswerBtns/NoDealButton"));
            ++offerIndex;
            return false;
          }
          auto* back = g->backToMainButton.get();
          if (record.winnings < 0 && back && back->IsInteractable()) {
            record.winningText = TextAt("GameCanvas/View/WinningPopup/WinningMoney");
            record.winnings = g->winningMoney;
            record.personalValue = g->personalCase ? g->personalCase->caseValue : -1;
            EXPECT_TRUE(back->Click());
            return false;
          }
          return record.winnings >= 0 && g->mainMenu->activeSelf() && !g->roundLoadingScreen->gameObject()->activeSelf();
        },
        2000, dt);
    (void)answered;
    EXPECT_TRUE(ok) << "the game did not come back to the menu: round " << gc()->round << ", cases opened "
                    << record.casesOpened << " (" << gc()->countCaseSelect << " in the round), offers "
                    << record.offers.size() << ", winnings " << record.winnings << ", game running "
                    << gc()->hasStartGame << ", popups " << platform::UIPopupManager::VisiblePopups().size()
                    << " queued " << platform::UIPopupManager::QueueCount() << ", menu " << gc()->mainMenu->activeSelf()
                    << ", card " << gc()->roundLoadingScreen->gameObject()->activeSelf() << ", winning popup "
                    << gc()->winnningPopup->activeSelf();
    record.returned = ok;
    record.cashAfter = Cash::Value();
    return record;
  }

  platform::Ref<GameController> controller_;
};

}  // namespace game_test
