#pragma once
// Runs one game of the case game from the main menu back to the main menu: starts the six modes (a paid
// game as soon as the menu is free), drives the timed sequence of screens (title cards, personal
// choice, rounds, offers, reveal, winning popup) and, on the way back, adds the winnings to "Cash" and
// reports the balance to the leaderboard. The winnings are a grant of the journal from the moment the
// winning popup shows, so they reach Cash exactly once even if the app stops before the return. The
// board, the banker, the presenter and the screens call back into it at the end of their steps.
#include <array>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "game/AdsManager.h"
#include "game/GameMode.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class AudioFx;
class BankOfferScene;
class Case;
class CaseManager;
class ChooseCaseScene;
class Girl;
class MoneyBar;
class MoneyBarScene;
class PlayerCaseContainer;
class RoundLoadingScreen;
class ScoreTextRender;
class WinningPopupScene;

class GameController : public platform::Component, public zelko::IObservable {
 public:
  static constexpr const char* kLastDeal = "LastDeal";

  platform::Ref<Girl> girl;
  platform::Ref<platform::GameObject> openCaseScene;
  platform::Ref<RoundLoadingScreen> roundLoadingScreen;
  platform::Ref<MoneyBarScene> moneyBarScene;
  platform::Ref<ChooseCaseScene> chooseCaseScene;
  platform::Ref<BankOfferScene> bankOfferScene;
  platform::Ref<WinningPopupScene> winningPopupScene;
  platform::Ref<platform::GameObject> statusBar, mainMenu, mainMenuTitle, splash, winnningPopup, bg1, bg2, popup,
      PersonalCaseTxt, sponsorText;
  platform::Ref<platform::Button> settingButton;
  platform::Ref<platform::Button> showMoneyBarIngameButton;
  // The winning popup's way back to the menu.
  platform::Ref<platform::Button> backToMainButton;
  platform::Ref<CaseManager> caseManager;
  platform::Ref<MoneyBar> moneyBar;
  platform::Ref<MoneyBar> moneyBarSmall, moneyBarBig, moneyBarSuperBig;
  platform::Ref<MoneyBar> money24BarSmall, money24BarBig, money24BarSuperBig;
  platform::Ref<AudioFx> audioFx;
  platform::Ref<platform::RectTransform> targetPersonalCaseOpenPos;
  platform::Ref<ScoreTextRender> winningGold;
  platform::Ref<platform::Text> lastDeal;
  platform::Ref<platform::Text> txChooseCaseStatus;
  platform::Ref<platform::Text> txRound;
  platform::Ref<platform::Text> txCaseOpen;
  platform::Ref<PlayerCaseContainer> playerCaseContainer;
  platform::Ref<AdsManager> adsManager;

  int gamePrize = 0;
  int winningMoney = 0;
  platform::Ref<Case> personalCase;
  platform::Ref<Case> currentOpeningCase;
  bool isWaitingForChooseCase = false;
  bool isWaitingForSelectCase = false;
  std::array<int, 5> roundSelectCases{5, 4, 3, 2, 1};
  std::array<int, 7> roundSelect24Cases{6, 5, 4, 3, 2, 1, 1};
  int countCaseSelect = 0;
  int round = 0;
  int lastOffer = 0;
  bool hasStartGame = false;
  GameMode currentMode = GameMode::None;

  // Store links of the cross-promotion button.
  std::vector<std::string> IGPURLList;
  int iIGPGameID = 0;

  bool IsWaitingForChooseCase() const { return isWaitingForChooseCase; }
  void set_IsWaitingForChooseCase(bool v) { isWaitingForChooseCase = v; }
  bool IsWaitingForSelectCase() const { return isWaitingForSelectCase; }
  void set_IsWaitingForSelectCase(bool v) { isWaitingForSelectCase = v; }
  int Round() const { return round; }
  void set_Round(int v) { round = v; }
  int CountCaseSelect() const { return countCaseSelect; }
  void set_CountCaseSelect(int v) { countCaseSelect = v; }
  int WinningMoney() const { return winningMoney; }
  void set_WinningMoney(int v) { winningMoney = v; }
  int LastOffer() const { return lastOffer; }
  void set_LastOffer(int v) { lastOffer = v; }
  int GamePrize() const { return gamePrize; }
  void set_GamePrize(int v) { gamePrize = v; }
  bool IsGameMode24Cases() const { return isGameMode24Cases_; }
  void set_IsGameMode24Cases(bool v) { isGameMode24Cases_ = v; }
  GameMode CurrentMode() const { return currentMode; }

  void Awake() override;
  void Start() override;

  // Mode buttons.
  void StartWithMax500000();
  void StartWith24CasesMax500000();
  void StartWithMax1000000();
  void StartWith24CasesMax1000000();
  void StartWithMax10Mil();
  void StartWith24CasesMax10Mil();
  // The other buttons of the scene.
  void BackToMain();
  void OpenLeaderboard();
  void QuitGame();
  void ShowMoneyBoard();
  void OpenCrossPromotion();

  // Called by the board, the banker, the presenter and the screens.
  // Starts the next paid 10,000,000 game now, or once the game in progress has ended.
  void PurchaseCompleted(GameController* controller);
  // Paid games not yet started.
  size_t PaidGamesWaiting() const;
  void WaitForChooseCase();
  void SetPersonalCase(Case* selected);
  void ShowOpenScene();
  void ShowCase(Case* caseSel);
  void ProcessShowCase(Case* caseSel);
  void ShowMoneyBarScene();
  void HideMoneyBarScene();
  void ShowWinningPopupScene();
  void ShowPersonalCase() { WaitAndShowPersonalCase(); }
  void WaitAndShowPersonalCase();
  void ResetForNewGame();
  void ShowAd(AdsManager::AdsType type);
  void HideAllAds();
  void OnMatchFreeFinished() { OnMatchTypeFinished("free"); }
  void OnMatchRewardFinished() { OnMatchTypeFinished("reward"); }
  // A click on a case locks the settings and money-board buttons until the board waits again.
  void LockGameButtons();

  // Remote rate lists and limits; the list parser; the per-mode step of the rate position (RemoteRates).
  void GetDataRemote();
  static std::vector<int> GetIntsFromString(const std::string& str);
  void CheckRandomIndex();

  // The number of cases to open in the given round of the current board; 0 past its last round.
  int RoundCases(int roundIndex) const;
  MoneyBar* MoneyBarOf(GameMode mode) const;

 private:
  void StartGame(int prize, bool is24, GameMode mode);
  void StartAfterRewardedAd(bool is24, GameMode mode);
  void SplashStep();
  void SetUpStep();
  void RoundStart();
  void NextCaseStep();
  void OfferStep();
  void ShowRoundTexts();
  void OnMatchTypeFinished(const std::string& type);
  void ShowLastDeal();
  // The next paid game, when no game is on; spent as it starts.
  void StartPaidGame();
  // This game's winnings as a grant, recorded at the winning popup and paid on the way back (Winnings).
  void RecordWinnings();
  void CreditWinnings();
  void ReturnToMenu();
  static void SetActive(const platform::Ref<platform::GameObject>& object, bool active);

  bool isGameMode24Cases_ = false;
  // A finished game whose return to the menu has not started: the back button's one use.
  bool awaitingReturn_ = false;
  // From the last game's return until the menu is back.
  bool returningToMenu_ = false;
  // The journal entry of the winnings on screen, until they are paid.
  std::string winningsGrant_;
  platform::DelayedCalls delayed_;
  platform::Connection purchaseConnection_;
};
