/*
 * Runs the game as a chain of timed steps. A mode button or a bought game leads to StartGame, then
 * the title card and SetUpStep; from there the board and screens call back in, and each call posts
 * the next step on delayed_. A round repeats ShowCase, ShowMoneyBarScene and HideMoneyBarScene
 * until its cases are open, then OfferStep hands over to the banker. The reveal and winning popup
 * end the game, and BackToMain pays the winnings before ReturnToMenu. The steps share round,
 * countCaseSelect, currentMode and gamePrize, so the order in which these change matters.
 */
#include "game/GameController.h"

#include <cstdint>

#include "game/AudioFx.h"
#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/Cash.h"
#include "game/ChangeNamePopup.h"
#include "game/ChooseCaseScene.h"
#include "game/GameBroker.h"
#include "game/GameUIManager.h"
#include "game/Girl.h"
#include "game/LeaderboardDialog.h"
#include "game/LeaderboardRankUpPopup.h"
#include "game/LoadingFadeControl.h"
#include "game/MoneyBar.h"
#include "game/MoneyBarScene.h"
#include "game/PaidGames.h"
#include "game/PlayerCaseContainer.h"
#include "game/PlayerName.h"
#include "game/RemoteRates.h"
#include "game/RoundLoadingScreen.h"
#include "game/ScoreTextRender.h"
#include "game/UICurrencyMoveAnimation.h"
#include "game/WinningPopupScene.h"
#include "game/Winnings.h"
#include "leaderboard/Leaderboard.h"
#include "monetization/ads/Ads.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Tween.h"
#include "player/GrantJournal.h"
#include "player/UserData.h"
#include "tracking/TrackingManager.h"

using zelko::ads::Ads;


// A reference that yields null is skipped, so the sequence still runs in a scene where the object
// is not set.
void GameController::SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
  if (auto* o = object.get()) o->SetActive(active);
}

void GameController::Awake() {
  // Every timed step goes through delayed_, so it is bound before anything can post one. Many
  // steps capture a plain this and rely on that binding.
  delayed_.Bind(this);
  // Not notified instantly: the handler could otherwise start a game before Start has prepared the
  // scene. Games already owed by then are picked up by the StartPaidGame call that ends Start.
  purchaseConnection_ = GameBroker::Connect(
      "PurchaseCompleted", [this](GameController* controller) { PurchaseCompleted(controller); }, false);
}

void GameController::Start() {
  platform::Application::targetFrameRate = 60;
  if (auto* fx = audioFx.get()) fx->PlayMenuBG();
  LoadingFadeControl::FadeOut();
  Ads::ShowBanner();
  for (GameMode mode : {GameMode::Mode_500, GameMode::Mode_1000, GameMode::Mode_10Mil, GameMode::Mode24_500,
                        GameMode::Mode24_1000, GameMode::Mode24_10Mil})
    GameUIManager::SetRandomIndex(mode, 0);
  GetDataRemote();
  if (auto* presenter = girl.get()) presenter->Init();
  // Winnings and games of a session that stopped before they were paid or played.
  Winnings::TakeOverPending();
  zelko::GrantJournal::ApplyOpen();
  ShowLastDeal();
  hasStartGame = false;
  HideAllAds();
  // Comes last because it may hide the menu and begin a game at once; it needs hasStartGame
  // cleared and the open grants applied first.
  StartPaidGame();
}

void GameController::ShowLastDeal() {
  auto* label = lastDeal.get();
  if (!label) return;
  // -1 marks that no game has ever been finished, and the label is hidden. A stored 0 is a real
  // result and is shown.
  const int value = platform::PlayerPrefs::GetInt(kLastDeal, -1);
  if (value == -1) {
    label->gameObject()->SetActive(false);
    return;
  }
  label->set_text("Last Deal:  " + GameUIManager::FormatMoney(value, true));
  label->gameObject()->SetActive(true);
}

// ---- modes ----

void GameController::StartWithMax500000() { StartGame(500000, false, GameMode::Mode_500); }
void GameController::StartWith24CasesMax500000() { StartGame(500000, true, GameMode::Mode24_500); }
void GameController::StartWithMax10Mil() { StartGame(10000000, false, GameMode::Mode_10Mil); }
void GameController::StartWith24CasesMax10Mil() { StartGame(10000000, true, GameMode::Mode24_10Mil); }

void GameController::StartWithMax1000000() { StartAfterRewardedAd(false, GameMode::Mode_1000); }
void GameController::StartWith24CasesMax1000000() { StartAfterRewardedAd(true, GameMode::Mode24_1000); }

// hasStartGame is not set while the ad is on screen, so it is tested twice: here, to open no ad
// during a game, and again in StartGame when the ad ends.
void GameController::StartAfterRewardedAd(bool is24, GameMode mode) {
  if (hasStartGame) return;
  platform::Ref<GameController> self(this);
  // Without a displayable ad the completion never comes and the menu stays as it is.
  Ads::ShowRewardAds([self, is24, mode](bool success) {
    // The ad can outlast the controller, so the callback holds a reference and does nothing when
    // it yields null.
    GameController* gc = self.get();
    if (!gc) return;
    if (success)
      gc->StartGame(1000000, is24, mode);
    else
      gc->hasStartGame = false;
  });
}

// The event only serves as a signal. What is owed is read from PaidGames, so the argument is not
// needed, and a purchase made during a game is found again when ReturnToMenu asks.
void GameController::PurchaseCompleted(GameController*) { StartPaidGame(); }

size_t GameController::PaidGamesWaiting() const {
  const PaidGames* owed = PaidGames::Ins();
  return owed ? owed->games.size() : 0;
}

// hasStartGame runs from StartGame to the winning popup, awaitingReturn_ from the popup to the
// back button, and returningToMenu_ through the closing title card. One call starts at most one
// game; further ones wait for the next return to the menu.
void GameController::StartPaidGame() {
  // A game on waits for its end: the paid game is kept until then, whatever happens to the app.
  if (hasStartGame || awaitingReturn_ || returningToMenu_) {
    if (PaidGamesWaiting() > 0) platform::Log::Info("Pemko - Bought game waits for the current game to end");
    return;
  }
  PaidGames* owed = PaidGames::Ins();
  const PaidGames::Game* next = owed ? owed->Next() : nullptr;
  if (!next) return;
  // Copied because next points to an entry owned by PaidGames, which Spend may change, while the
  // grant and board size are still needed afterwards.
  const PaidGames::Game game = *next;
  platform::Log::Info("Pemko - starting the paid game of " + game.grant);
  // Spending comes before starting, so a grant that cannot be spent starts nothing.
  if (!owed->Spend(game.grant)) return;
  platform::Log::Info("Pemko - the paid game of " + game.grant + " is spent");
  GameUIManager::set_IsPlayMode24_10Mil(game.is24);
  if (game.is24)
    StartWith24CasesMax10Mil();
  else
    StartWithMax10Mil();
}

// Null for None and for a bar that is not set in the scene, so callers must check. In RoundStart a
// null result hides all six bars.
MoneyBar* GameController::MoneyBarOf(GameMode mode) const {
  switch (mode) {
    case GameMode::Mode_500: return moneyBarSmall.get();
    case GameMode::Mode_1000: return moneyBarBig.get();
    case GameMode::Mode_10Mil: return moneyBarSuperBig.get();
    case GameMode::Mode24_500: return money24BarSmall.get();
    case GameMode::Mode24_1000: return money24BarBig.get();
    case GameMode::Mode24_10Mil: return money24BarSuperBig.get();
    default: return nullptr;
  }
}

// The three arguments must describe the same game, since they are used separately: the prize picks
// the match counter, is24 the round table and mode the money bar. For example 10000000, false and
// Mode_10Mil give the "reward" counter, roundSelectCases and moneyBarSuperBig.
void GameController::StartGame(int prize, bool is24, GameMode mode) {
  if (hasStartGame) return;
  // Set before anything else, so a second press of a mode button is dropped by the check above.
  hasStartGame = true;
  SetActive(mainMenuTitle, false);
  SetActive(mainMenu, false);
  gamePrize = prize;
  isGameMode24Cases_ = is24;
  currentMode = mode;
  moneyBar = platform::Ref<MoneyBar>(MoneyBarOf(mode));
  SplashStep();
}

// ---- the game sequence ----

void GameController::SplashStep() {
  delayed_.DelayFrames(1, [this] {
    if (auto* fx = audioFx.get()) fx->EnterFollowCaseScene();
    ResetForNewGame();
  });
}

void GameController::ResetForNewGame() {
  // Card 0 opens a game, cards from 1 announce rounds and card 8 covers the return. The longer
  // table has seven rounds, so its cards end at 7 and do not meet the 8. SetUpStep hides this card
  // after its four seconds.
  if (auto* card = roundLoadingScreen.get()) card->Show(0);
  delayed_.Delay(4.0f, [this] { SetUpStep(); });
}

void GameController::SetUpStep() {
  ShowAd(AdsManager::AdsType::NATIVE_SMALL_INGAME);
  SetActive(mainMenu, false);
  if (auto* card = roundLoadingScreen.get()) card->gameObject()->SetActive(false);
  if (auto* button = settingButton.get()) {
    button->gameObject()->SetActive(true);
    button->set_interactable(true);
  }
  if (auto* button = showMoneyBarIngameButton.get()) button->gameObject()->SetActive(false);
  SetActive(splash, true);
  SetActive(splash, false);
  SetActive(bg1, false);
  SetActive(bg2, true);
  SetActive(statusBar, true);
  if (auto* header = chooseCaseScene.get()) header->gameObject()->SetActive(true);
  if (auto* board = caseManager.get()) {
    // Reset before it is shown, so the board does not appear with the last game's opened cases.
    board->ResetAllCase();
    board->gameObject()->SetActive(true);
  }
  // Clears the progress of the previous game. personalCase must be empty until the player chooses,
  // because ProcessShowCase compares each opened case with it.
  countCaseSelect = 0;
  personalCase.reset();
  isWaitingForChooseCase = false;
  isWaitingForSelectCase = false;
  round = 0;
  if (auto* bar = moneyBar.get()) bar->ResetMoneyBar();
  if (auto* t = txChooseCaseStatus.get()) t->set_text("Pick up your case");
  if (auto* t = txRound.get()) t->set_text("START");
  if (auto* t = txCaseOpen.get()) t->set_text("CHOOSE A CASE");
  if (auto* holder = playerCaseContainer.get()) holder->ShowFirstType();
}

void GameController::WaitForChooseCase() {
  if (auto* header = chooseCaseScene.get()) header->gameObject()->SetActive(true);
}

void GameController::SetPersonalCase(Case* selected) {
  if (auto* header = chooseCaseScene.get()) header->gameObject()->SetActive(true);
  // Kept for the whole game: its number goes to the case holder, its value becomes the winnings
  // when no deal is taken, and the final reveal opens it.
  personalCase = platform::Ref<Case>(selected);
  SetActive(PersonalCaseTxt, false);
}

// RoundStart and NextCaseStep make both buttons usable again; SetUpStep does so only for the
// settings button.
void GameController::LockGameButtons() {
  if (auto* b = settingButton.get()) b->set_interactable(false);
  if (auto* b = showMoneyBarIngameButton.get()) b->set_interactable(false);
}

void GameController::ShowOpenScene() {
  // round counts from 0 and the cards from 1. OfferStep has already moved round on by the time a
  // later round is announced, so after the first offer this shows card 2.
  if (auto* card = roundLoadingScreen.get()) card->Show(round + 1);
  delayed_.Delay(4.0f, [this] { RoundStart(); });
}

// With the default tables the 24-case board opens 6+5+4+3+2+1+1 = 22 cases, which leaves the
// personal case and one other. Indexes outside the table give 0 instead of reading past it.
int GameController::RoundCases(int roundIndex) const {
  if (roundIndex < 0) return 0;
  if (isGameMode24Cases_)
    return roundIndex < static_cast<int>(roundSelect24Cases.size()) ? roundSelect24Cases[roundIndex] : 0;
  return roundIndex < static_cast<int>(roundSelectCases.size()) ? roundSelectCases[roundIndex] : 0;
}

void GameController::ShowRoundTexts() {
  // Needs countCaseSelect already updated for the case just closed. In round index 1 of the
  // shorter table, with one case open, this is 4 - 1 = 3 under the title "ROUND 2:".
  const int n = RoundCases(round) - countCaseSelect;
  if (auto* presenter = girl.get()) presenter->SetRoundSelectCount(n);
  if (auto* t = txRound.get()) t->set_text("ROUND " + std::to_string(round + 1) + ":");
  if (auto* t = txChooseCaseStatus.get()) {
    const std::string count = "<color=white>" + std::to_string(n) + "</color>";
    t->set_text(n == 1 ? "You need to open " + count + " more case before next step"
                       : "You need to open " + count + " more cases before next step");
  }
}

void GameController::RoundStart() {
  if (auto* card = roundLoadingScreen.get()) card->gameObject()->SetActive(false);
  if (auto* banker = bankOfferScene.get()) banker->gameObject()->SetActive(false);
  if (auto* holder = playerCaseContainer.get()) holder->ShowFirstType();
  if (auto* b = settingButton.get()) b->set_interactable(true);
  if (auto* b = showMoneyBarIngameButton.get()) {
    b->gameObject()->SetActive(true);
    b->set_interactable(true);
  }
  ShowAd(AdsManager::AdsType::NATIVE_SMALL_INGAME);
  // Set at the start of a round and again by NextCaseStep before each further case; SetUpStep
  // clears it for a new game.
  isWaitingForSelectCase = true;
  if (auto* board = caseManager.get()) board->gameObject()->SetActive(true);
  SetActive(openCaseScene, false);
  // Taken afresh from currentMode, so exactly the bar of this mode is shown, and moneyBar agrees
  // with what is on screen.
  MoneyBar* current = MoneyBarOf(currentMode);
  for (MoneyBar* bar : {moneyBarSmall.get(), moneyBarBig.get(), moneyBarSuperBig.get(), money24BarSmall.get(),
                        money24BarBig.get(), money24BarSuperBig.get()})
    if (bar) bar->gameObject()->SetActive(bar == current);
  moneyBar = platform::Ref<MoneyBar>(current);
  platform::Log::Info("Pemko - Round: " + std::to_string(round));
  ShowRoundTexts();
}

void GameController::ShowCase(Case* caseSel) { ProcessShowCase(caseSel); }

void GameController::ProcessShowCase(Case* caseSel) {
  // Kept beyond this step because ShowMoneyBarScene later reads the value of the opened case from
  // it.
  currentOpeningCase = platform::Ref<Case>(caseSel);
  // The delayed step uses its own reference, so it shows the case it was called for even if
  // currentOpeningCase changes within the second.
  platform::Ref<Case> shown(caseSel);
  delayed_.Delay(1.0f, [this, shown] {
    Case* c = shown.get();
    if (!c) return;
    if (auto* board = caseManager.get()) board->HideCase(c);
    SetActive(openCaseScene, true);
    if (auto* presenter = girl.get()) presenter->gameObject()->SetActive(true);
    ShowAd(AdsManager::AdsType::NATIVE_SMALL_OPENCASE);
    // The second argument tells the presenter whether this is the player's own case, which takes
    // this same path in the final reveal.
    if (auto* presenter = girl.get()) presenter->ShowCase(c, c == personalCase.get());
  });
}

// Follows the presenter's opening of a case. Without a personal or opened case, 0 is passed as the
// number or value.
void GameController::ShowMoneyBarScene() {
  if (auto* holder = playerCaseContainer.get())
    holder->ShowSecondType(personalCase ? personalCase->caseNumber : 0);
  SetActive(openCaseScene, false);
  if (auto* screen = moneyBarScene.get())
    screen->Show(moneyBar.get(), currentOpeningCase ? currentOpeningCase->caseValue : 0);
}

// Counts the case just closed and decides between another case and the banker. In the first round
// of the shorter table, calls one to four go to NextCaseStep and the fifth, 5 == 5, goes to
// OfferStep.
void GameController::HideMoneyBarScene() {
  ++countCaseSelect;
  if (countCaseSelect == RoundCases(round)) {
    // OfferStep only posts its work, so round still names the finished round here and moves on 1.5
    // seconds later. The count is cleared now, ready for the next round.
    OfferStep();
    countCaseSelect = 0;
  } else {
    NextCaseStep();
  }
}

// The money bar screen stays up for one more second; only then is the board shown again and the
// next choice allowed.
void GameController::NextCaseStep() {
  delayed_.Delay(1.0f, [this] {
    ShowAd(AdsManager::AdsType::NATIVE_SMALL_INGAME);
    if (auto* holder = playerCaseContainer.get()) holder->ShowFirstType();
    if (auto* b = settingButton.get()) b->set_interactable(true);
    if (auto* b = showMoneyBarIngameButton.get()) b->set_interactable(true);
    isWaitingForSelectCase = true;
    if (auto* board = caseManager.get()) board->gameObject()->SetActive(true);
    SetActive(openCaseScene, false);
    if (auto* screen = moneyBarScene.get()) screen->gameObject()->SetActive(false);
    ShowRoundTexts();
  });
}

void GameController::OfferStep() {
  delayed_.Delay(1.5f, [this] {
    if (auto* screen = moneyBarScene.get()) screen->gameObject()->SetActive(false);
    if (auto* banker = bankOfferScene.get()) {
      banker->gameObject()->SetActive(true);
      ShowAd(AdsManager::AdsType::NATIVE_SMALL_POPUP);
      // The banker gets the zero-based index of the round just played, so the call must stay ahead
      // of the increment below.
      banker->PhoneRing(round);
    }
    // Moves on even when no banker is set. After the last round the index lies past the table and
    // RoundCases gives 0.
    round += 1;
  });
}

void GameController::WaitAndShowPersonalCase() {
  Case* own = personalCase.get();
  // round has already been increased by OfferStep, so more than 2 means at least three rounds are
  // over. If no deal was accepted the player wins the own case's value; otherwise winningMoney
  // keeps what was set before, such as through set_WinningMoney. It is fixed before the animation
  // because the popup reads it later.
  if (round > 2 && bankOfferScene && bankOfferScene->NoDealAcepted() && own) winningMoney = own->caseValue;
  if (auto* presenter = girl.get()) presenter->OpenPersonalCase();
  delayed_.Delay(1.0f, [this] {
    Case* c = personalCase.get();
    if (!c) return;
    // Without a target position the case is moved to where it already is, so the reveal still goes
    // through the same tween and its completion.
    const platform::Vector3 target =
        targetPersonalCaseOpenPos ? targetPersonalCaseOpenPos->position() : c->transform().position();
    platform::Ref<GameController> self(this);
    platform::Ref<Case> revealed(c);
    platform::Tweens::Move(c->transform(), target, 0.5f).OnComplete([self, revealed] {
      // The controller or the case may be gone by the end of the half-second move, so both are
      // looked up again.
      GameController* gc = self.get();
      Case* pc = revealed.get();
      if (!gc || !pc) return;
      if (auto* animator = pc->GetComponent<platform::Animator>()) animator->SetTrigger("OpenPersonalCase");
      SetActive(gc->popup, false);
      gc->currentOpeningCase = revealed;
      gc->ProcessShowCase(pc);
      // Counted in real time, so a changed time scale does not hold back the case's return to the
      // board.
      gc->delayed_.DelayRealtime(1.0f, [self] {
        GameController* g = self.get();
        if (!g) return;
        if (auto* board = g->caseManager.get()) board->ReturnPersonalCaseToBoard();
        if (auto* holder = g->playerCaseContainer.get()) holder->gameObject()->SetActive(false);
      });
    });
  });
}

void GameController::ShowWinningPopupScene() {
  delayed_.Delay(1.5f, [this] {
    Ads::ShowInterstitial();
    SetActive(bg1, true);
    SetActive(bg2, false);
    if (auto* b = settingButton.get()) b->gameObject()->SetActive(false);
    if (auto* b = showMoneyBarIngameButton.get()) b->gameObject()->SetActive(false);
    if (auto* header = chooseCaseScene.get()) header->gameObject()->SetActive(false);
    if (auto* board = caseManager.get()) board->gameObject()->SetActive(false);
    if (auto* presenter = girl.get()) presenter->gameObject()->SetActive(false);
    SetActive(openCaseScene, false);
    if (auto* banker = bankOfferScene.get()) banker->gameObject()->SetActive(false);
    if (auto* screen = moneyBarScene.get()) screen->gameObject()->SetActive(false);
    if (auto* holder = playerCaseContainer.get()) holder->gameObject()->SetActive(false);
    SetActive(statusBar, false);
    SetActive(sponsorText, false);
    if (auto* banker = bankOfferScene.get()) banker->ResetBanker();
    SetActive(winnningPopup, true);
    ShowAd(AdsManager::AdsType::NATIVE_SMALL_CONGRATS);
    platform::Log::Info("HAI SHOW WIN");
    // Only the 500,000 games count as "free"; both the 1,000,000 and the 10,000,000 games count as
    // "reward".
    if (gamePrize == 500000)
      OnMatchFreeFinished();
    else
      OnMatchRewardFinished();
    if (auto* text = winningPopupScene.get()) text->SetWinningMoney(winningMoney);
    if (auto* glyphs = winningGold.get()) glyphs->SetValue(winningMoney);
    platform::PlayerPrefs::SetInt(kLastDeal, winningMoney);
    // Also writes out the match counter raised just above, which OnMatchTypeFinished does not save
    // itself.
    platform::PlayerPrefs::Save();
    // Must come before awaitingReturn_ is set: that flag lets BackToMain through to
    // CreditWinnings, which needs the grant recorded here.
    RecordWinnings();
    if (auto* fx = audioFx.get()) fx->PlayCongratulationFx();
    // The two flags change in the same step, so a purchase arriving now still finds the controller
    // busy and does not start a game over the popup.
    hasStartGame = false;
    awaitingReturn_ = true;
    if (auto* b = backToMainButton.get()) b->set_interactable(true);
  });
}

// ---- winnings ----

void GameController::RecordWinnings() {
  // One game's winnings are owed once: a second popup of the same game records nothing more.
  if (!winningsGrant_.empty() && zelko::GrantJournal::IsOpen(winningsGrant_)) return;
  // The key is kept so that CreditWinnings pays this same entry.
  winningsGrant_ = Winnings::Record(winningMoney);
}

void GameController::CreditWinnings() {
  Winnings::Credit(winningsGrant_, winningMoney);
  // Cleared once paid, so the next game's RecordWinnings starts with no key and records a grant of
  // its own.
  winningsGrant_.clear();
}

void GameController::BackToMain() {
  if (!awaitingReturn_) return;
  // Dropped first, so a second press returns at the check above and the winnings are not credited
  // twice.
  awaitingReturn_ = false;
  if (auto* b = backToMainButton.get()) b->set_interactable(false);
  HideAllAds();
  platform::Ref<GameController> self(this);
  // Holds only a reference to the controller, because it may run long after BackToMain has
  // returned, when the name popup closes.
  auto credit = [self] {
    GameController* gc = self.get();
    if (!gc) return;
    gc->CreditWinnings();
    // The rank-up popup is asked for one frame after the credit, which is what changes the
    // balance. If there is none to show, the return to the menu starts straight away.
    gc->delayed_.DelayFrames(1, [self] {
      GameController* g = self.get();
      if (!g) return;
      if (auto* rankUp = LeaderboardRankUpPopup::Show())
        rankUp->onHide = [self] {
          if (GameController* g2 = self.get()) g2->ReturnToMenu();
        };
      else
        g->ReturnToMenu();
    });
  };
  // The leaderboard's write queue sends the name writes before the score; nothing here waits for them.
  if (zelko::UserData::UserName().empty()) {
    // With a popup, the credit waits for its onHide. Without one, control falls through to the
    // direct call below, so a missing popup does not hold back the winnings.
    if (auto* namePopup = ChangeNamePopup::Show()) {
      namePopup->onHide = credit;
      return;
    }
  }
  credit();
}

void GameController::ReturnToMenu() {
  returningToMenu_ = true;
  if (auto* card = roundLoadingScreen.get()) card->Show(8);
  delayed_.Delay(4.0f, [this] {
    // Must be cleared before the StartPaidGame call at the end of this step, which would otherwise
    // only log that the bought game has to wait.
    returningToMenu_ = false;
    HideAllAds();
    if (auto* b = settingButton.get()) b->gameObject()->SetActive(false);
    if (auto* b = showMoneyBarIngameButton.get()) b->gameObject()->SetActive(false);
    SetActive(mainMenu, true);
    SetActive(mainMenuTitle, true);
    if (auto* label = lastDeal.get()) {
      label->set_text("Last Deal:  " +
                      GameUIManager::FormatMoney(platform::PlayerPrefs::GetInt(kLastDeal, 0), true));
      label->gameObject()->SetActive(true);
    }
    SetActive(winnningPopup, false);
    if (auto* fx = audioFx.get()) {
      fx->ResetRound();
      fx->PlayMenuBG();
    }
    if (auto* coins = UICurrencyMoveAnimation::Ins())
      coins->DoCurrencyExplodeAnimtion(UIAnimationTarget::Money, 20, currentMode);
    // Runs before StartPaidGame because it steps the rate position of the game just finished,
    // using gamePrize and isGameMode24Cases_. A new game would overwrite both.
    CheckRandomIndex();
    StartPaidGame();
  });
}

// ---- other buttons ----

void GameController::OpenLeaderboard() { LeaderboardDialog::Show(); }

void GameController::QuitGame() { platform::Application::Quit(); }

void GameController::ShowMoneyBoard() {
  if (auto* screen = moneyBarScene.get()) screen->ShowMoneyBarIngame(moneyBar.get());
}

void GameController::OpenCrossPromotion() {
  // An empty list fails even for index 0, since 0 >= 0, and ends in the log message instead of an
  // out-of-range read.
  if (iIGPGameID < 0 || iIGPGameID >= static_cast<int>(IGPURLList.size())) {
    platform::Log::Error("GameController: no cross-promotion link at index " + std::to_string(iIGPGameID));
    return;
  }
  platform::Device::OpenURL(IGPURLList[static_cast<size_t>(iIGPGameID)]);
}

void GameController::ShowAd(AdsManager::AdsType type) {
  // Without an ads manager in the scene the game goes on and shows no such ads.
  if (auto* ads = adsManager.get()) ads->ShowAd(type);
}

void GameController::HideAllAds() {
  if (auto* ads = adsManager.get()) ads->HideAllAds();
}

// ---- match counters and remote configuration ----

void GameController::OnMatchTypeFinished(const std::string& type) {
  const std::string key = "zeroricore_match_" + type + "_count";
  const int old = platform::PlayerPrefs::GetInt(key, 0);
  const int now = old + 1;
  platform::PlayerPrefs::SetInt(key, now);
  // Reports only chosen counts: 3, 5, 7 and 9 through the second condition, then 10, 20 and so on
  // up to 70 through the first. For example old = 2 gives now = 3, which is odd, and sends
  // "match_finished_free_3"; old = 3 gives 4 and sends nothing.
  if ((now <= 70 && now % 10 == 0) || (old >= 2 && old <= 8 && now % 2 == 1)) {
    zelko::tracking::TrackingManager::SendEvent(
        zelko::tracking::TrackingEvent::Create("match_finished_" + type + "_" + std::to_string(now)));
  }
}

std::vector<int> GameController::GetIntsFromString(const std::string& str) { return RemoteRates::Parse(str); }

void GameController::GetDataRemote() { RemoteRates::Read(); }

void GameController::CheckRandomIndex() { RemoteRates::Advance(gamePrize, isGameMode24Cases_); }
