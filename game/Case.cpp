/*
 * Handles a click on a case, whose meaning depends on the controller's phase: choosing the
 * personal case or opening one during a round. Before either, the case may trade its contents with
 * another, so that the protected amounts do not come up too early. The chosen case is then marked
 * as selected and handed to the board or the controller, and a selected case ignores further
 * clicks.
 */
#include "game/Case.h"

#include <utility>

#include "game/AudioFx.h"
#include "game/CaseManager.h"
#include "game/GameController.h"
#include "game/GameUIManager.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {
constexpr platform::Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
}

void Case::Awake() {
  if (auto* button = GetComponent<platform::Button>()) click_ = button->onClick.Connect([this] { OpenCase(); });
}

void Case::Start() { FindCollaborators(); }

// Fills in only the references still missing, so it can run again on every click.
void Case::FindCollaborators() {
  if (!gameController)
    if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
  if (!caseManager)
    if (auto* o = platform::GameObject::Find("CaseManager")) caseManager = o->GetComponent<CaseManager>();
  if (!audioFx)
    if (auto* o = platform::GameObject::Find("AudioFX")) audioFx = o->GetComponent<AudioFx>();
}

void Case::Tint(const platform::Color& color) {
  for (auto* image : gameObject()->GetComponentsInChildren<platform::Image>(true)) image->set_color(color);
}

// Changes the look only; the case can still be clicked.
void Case::SetSelected() { Tint(kGrey); }

void Case::set_IsSelected(bool value) {
  isSelected = value;
  GameController* gc = gameController.get();
  // A case picked as the personal one stays white, since the controller is still in its choosing
  // phase when the flag is set.
  if (!value || (gc && gc->IsWaitingForChooseCase()))
    Tint(platform::Color::white());
  else
    Tint(kGrey);
}

// Amount, text and colour move together so that they keep matching; the case number stays.
void Case::TradeValue(Case& other) {
  std::swap(caseValue, other.caseValue);
  std::swap(moneyString, other.moneyString);
  std::swap(colorSpecial, other.colorSpecial);
}

void Case::SwapProtectAndHope() {
  GameController* gc = gameController.get();
  CaseManager* board = caseManager.get();
  if (!gc || !board) return;
  const int round = gc->Round();
  const bool is24 = gc->IsGameMode24Cases();
  const int limitRoundProtect =
      is24 ? GameUIManager::mode24_limitRoundProtectCase : GameUIManager::mode16_limitRoundProtectCase;
  Case* partner = nullptr;
  // The protected amount is traded away up to and including the limit round, the hoped-for one
  // while the round is below 4 with 24 cases or below 7 otherwise. Once the protection limit has
  // passed, the partner for the hoped-for amount may be a case holding the protected one.
  if (caseValue == GameUIManager::MoneyCaseProtect()) {
    if (round <= limitRoundProtect) partner = board->FindCaseExceptProtectAndHope();
  } else if (caseValue == GameUIManager::MoneyCaseHope() && round < (is24 ? 4 : 7)) {
    partner = round > limitRoundProtect ? board->FindCaseExceptHope() : board->FindCaseExceptProtectAndHope();
  }
  if (!partner || partner == this) return;
  TradeValue(*partner);
  platform::Log::Info("Pemko - User Case Money: " + std::to_string(caseValue) +
                      " || Case Swap Money: " + std::to_string(partner->caseValue));
}

void Case::OpenCase() {
  if (isSelected) return;
  FindCollaborators();
  GameController* gc = gameController.get();
  if (!gc) return;
  gc->LockGameButtons();
  // Done before the phase is checked, so both branches work with the amount the case ends up with.
  SwapProtectAndHope();
  if (gc->IsWaitingForChooseCase()) {
    platform::Log::Info("OpenCase IsWaitingForChooseCase true " + std::to_string(caseValue));
    // Has to come before the phase flag is cleared, or the personal case would turn grey.
    set_IsSelected(true);
    gc->set_IsWaitingForChooseCase(false);
    if (auto* board = caseManager.get()) board->SelectPersonalCase(this);
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetTrigger("ChoosePersonalCase");
  } else if (gc->IsWaitingForSelectCase()) {
    platform::Log::Info("OpenCase IsWaitingForSelectCase true " + std::to_string(caseValue));
    // Cleared before the case is shown, so a click on another case meanwhile does not open a
    // second one.
    gc->set_IsWaitingForSelectCase(false);
    // PlaySelectCase adds the one back: case 7 passes 6 and is announced by "MC_Number7".
    if (auto* fx = audioFx.get()) fx->PlaySelectCase(caseNumber - 1);
    gc->currentOpeningCase = platform::Ref<Case>(this);
    gc->ProcessShowCase(this);
    set_IsSelected(true);
  }
  platform::Log::Info("Select case! money " + std::to_string(caseValue));
}
