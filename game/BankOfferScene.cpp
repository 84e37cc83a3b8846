/*
 * Runs the banker's turn as a chain of delayed calls and events: the phone rings, an offer is
 * computed and counted up, and the end of the count leads to the answer buttons. The open-offer
 * flag guards the answers: it is cleared when the phone rings, set once the buttons are shown, and
 * cleared again by the first answer. The round number selects which earlier offers are shown and
 * whether No Deal continues the game. Both endings meet in the popup that leads to the personal
 * case.
 */
#include "game/BankOfferScene.h"

#include "game/AudioFx.h"
#include "game/CaseManager.h"
#include "game/DealTimer.h"
#include "game/GameController.h"
#include "game/GameUIManager.h"
#include "game/MoneyBar.h"
#include "game/MoneyBarScene.h"
#include "game/Popup.h"
#include "game/TextTickCount.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
  if (auto* o = object.get()) o->SetActive(active);
}
}  // namespace

void BankOfferScene::Awake() {
  delayed_.Bind(this);
  if (auto* label = offerText.get())
    if (auto* tick = label->GetComponent<TextTickCount>()) countDone_ = tick->onCountDone.Connect([this] { OnCountDone(); });
  // Subscribed once: the time-out does not answer for the player.
  if (auto* timer = dealTimer.get()) timeOut_ = timer->onTimeOut.Connect([this] { NotDoEverything(); });
  if (auto* button = dealButton.get()) dealClick_ = button->onClick.Connect([this] { Deal(); });
  if (auto* button = noDealButton.get()) noDealClick_ = button->onClick.Connect([this] { NoDeal(); });
}

void BankOfferScene::Start() { FindGameController(); }

// Called at start and again on each ring, so a controller that appears later is still picked up;
// one already set is kept.
void BankOfferScene::FindGameController() {
  if (gameController) return;
  if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
}

void BankOfferScene::PhoneRing(int round) {
  FindGameController();
  delayed_.Bind(this);
  currentRound = round;
  // From here until the buttons are shown, Deal and NoDeal return without effect.
  offerOpen_ = false;
  SetActive(phoneRingEffect, false);
  SetActive(bankOfferMoney, false);
  SetActive(answerBtns, false);
  if (auto* fx = audioFx.get()) fx->PlayBankOffer();
  gameObject()->SetActive(true);
  if (auto* label = offerText.get()) label->gameObject()->SetActive(false);
  SetActive(phone, true);
  delayed_.Delay(3.0f, [this] {
    SetActive(phoneRingEffect, true);
    if (auto* o = phone.get())
      if (auto* animator = o->GetComponent<platform::Animator>()) animator->SetTrigger("PhoneRing");
    // The inner delay starts when the outer one ends, so the offer is made 4 seconds after
    // PhoneRing was called.
    delayed_.Delay(1.0f, [this] { MakeOffer(); });
  });
}

void BankOfferScene::MakeOffer() {
  SetActive(phone, false);
  SetActive(bankOfferMoney, true);
  // Without a case manager this stands for one case holding nothing: the division stays valid and
  // the offer comes out as 0.
  const auto [count, sum] = caseManager ? caseManager->GetCurrentTotalMoneyAndTotalCase() : std::pair<float, float>{1, 0};
  const float avg = sum / count;
  // The offer is a fifth of the average times the one-based round, plus a small random shift. With
  // an average of 1000 in round index 2, c is 3000 and r is 12, so the offer is 600 plus a shift
  // drawn with -12 and 12 as its bounds. When c is below 250, r is 0 and nothing is drawn.
  const int c = static_cast<int>(avg * static_cast<float>(currentRound + 1));
  const int r = c / 250;
  const int d = r == 0 ? 0 : platform::Random::Range(-r, r);
  const int value = c / 5 + d;
  currentOffer = value;
  // The history holds round indexes 0 to 6; an offer outside them is still shown but not
  // remembered.
  if (currentRound >= 0 && currentRound < static_cast<int>(offer.size())) offer[static_cast<size_t>(currentRound)] = value;
  platform::Log::Info("Money Avengage: " + std::to_string(static_cast<int>(avg)) + "CURRENT ROUND: " +
                      std::to_string(currentRound + 1) + "Random Value: " + std::to_string(d) +
                      " Current Offert : " + std::to_string(value));
  if (auto* label = offerText.get()) {
    label->gameObject()->SetActive(true);
    // Starts the count whose end calls OnCountDone, the step that leads on to the answer buttons.
    if (auto* tick = label->GetComponent<TextTickCount>()) tick->SetMoneyBonus(value);
  }
}

void BankOfferScene::OnCountDone() {
  if (auto* fx = audioFx.get()) fx->PlayQuestionCall();
  delayed_.Delay(2.0f, [this] { ShowAnswer(); });
}

void BankOfferScene::ShowModeMoneyBar() {
  GameController* gc = gameController.get();
  if (!gc) return;
  if (MoneyBar* bar = gc->MoneyBarOf(ModeOf(gc->GamePrize(), gc->IsGameMode24Cases())))
    bar->gameObject()->SetActive(true);
}

void BankOfferScene::ShowAnswer() {
  if (auto* timer = dealTimer.get()) timer->gameObject()->SetActive(false);
  SetActive(answerBtns, true);
  ShowModeMoneyBar();
  platform::GameObject* previous = topOffer ? topOffer->parent() : nullptr;
  // Gives -1 for an index outside the history, the same value that marks a round without an offer.
  auto at = [this](int index) { return index >= 0 && index < static_cast<int>(offer.size()) ? offer[static_cast<size_t>(index)] : -1; };
  // The first round has no earlier offer, so the parent of the top line is hidden. Round index 1
  // shows only the offer of round 0; round index 3 shows that of round 2 on top and that of round
  // 1 below.
  if (currentRound == 0) {
    if (previous) previous->SetActive(false);
  } else {
    if (auto* t = topOfferText.get()) t->set_text(GameUIManager::FormatMoney(at(currentRound - 1), false));
    if (previous) previous->SetActive(true);
    SetActive(topOffer, true);
    if (currentRound >= 2) {
      if (auto* t = botOfferText.get()) t->set_text(GameUIManager::FormatMoney(at(currentRound - 2), false));
      SetActive(botOffer, true);
    } else {
      SetActive(botOffer, false);
    }
  }
  // One answer per offer: the buttons open with the offer and close with its answer.
  if (auto* b = dealButton.get()) b->set_interactable(true);
  if (auto* b = noDealButton.get()) b->set_interactable(true);
  offerOpen_ = true;
}

void BankOfferScene::LockAnswers() {
  offerOpen_ = false;
  if (auto* b = dealButton.get()) b->set_interactable(false);
  if (auto* b = noDealButton.get()) b->set_interactable(false);
}

bool BankOfferScene::Answer(bool deal) {
  if (!offerOpen_) return false;
  platform::Log::Error(deal ? "Deal Clicked" : "NoDeal Clicked");
  // Locked before any sound or animation starts, so a second click finds the offer closed and gets
  // false.
  LockAnswers();
  noDealAcepted = !deal;
  if (auto* timer = dealTimer.get()) timer->gameObject()->SetActive(false);
  if (auto* o = answerBtns.get())
    if (auto* animator = o->GetComponent<platform::Animator>()) animator->SetTrigger(deal ? "Deal" : "NoDeal");
  if (auto* fx = audioFx.get()) {
    if (deal) {
      fx->countRoundSound = 0;
      fx->PlayDealFx();
    } else {
      fx->PlayNoDealFx();
    }
    fx->PlayCongratulationFx();
  }
  return true;
}

void BankOfferScene::Deal() {
  if (!Answer(true)) return;
  waitTimeOpenPersonal = 4;
  OpenPersonalCasePopup();
  // Recorded at once, while the popup is still waiting out its delay.
  if (GameController* gc = gameController.get()) gc->set_WinningMoney(currentOffer);
}

void BankOfferScene::NoDeal() {
  if (!Answer(false)) return;
  delayed_.Delay(3.0f, [this] {
    SetActive(BankMoney, false);
    SetActive(answerBtns, false);
    GameController* gc = gameController.get();
    // Round indexes count from 0, so the last offer is the seventh with 24 cases and the fourth
    // otherwise, also when there is no controller. In the shorter game index 2 returns to the
    // cases and index 3 goes to the reveal.
    const int lastRound = gc && gc->IsGameMode24Cases() ? 6 : 3;
    if (currentRound < lastRound) {
      if (gc) gc->ShowOpenScene();
    } else {
      // Added to the 3 seconds already waited, this brings the popup 5 seconds after the No Deal
      // click.
      waitTimeOpenPersonal = 2;
      OpenPersonalCasePopup();
    }
    ShowModeMoneyBar();
  });
}

void BankOfferScene::OpenPersonalCasePopup() {
  if (auto* fx = audioFx.get()) fx->ResetRound();
  GameController* gc = gameController.get();
  if (gc) gc->set_LastOffer(currentOffer);
  // Set by the caller just before. After a Deal the popup opens at 4 seconds and the controller
  // takes over at 7; each step reads its references afresh, so an object gone in the meantime is
  // skipped.
  delayed_.Delay(waitTimeOpenPersonal, [this] {
    ShowModeMoneyBar();
    GameController* g = gameController.get();
    if (g)
      if (auto* screen = g->moneyBarScene.get()) screen->gameObject()->SetActive(false);
    if (Popup* reveal = popup.get()) {
      reveal->gameObject()->SetActive(true);
      reveal->ShowYourCase();
    }
    if (auto* fx = audioFx.get()) fx->PlayOpenPersonalCase();
    delayed_.Delay(3.0f, [this] {
      if (GameController* g2 = gameController.get()) g2->WaitAndShowPersonalCase();
    });
  });
}

void BankOfferScene::ResetBanker() {
  if (auto* label = offerText.get()) label->set_text("");
}
