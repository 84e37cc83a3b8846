/*
 * Runs the case board from round to round. ResetAllCase selects the 16- or 24-case layout, puts
 * the previous personal case back and schedules numbering and dealing. SelectPersonalCase
 * remembers where the chosen case stood, moves it to its target and may trade its value for a
 * larger one. RandomFinalMoney draws the value that decides this trade and stores the protect and
 * hope values in GameUIManager, where the two case searches read them. Dealing, numbering and
 * searching walk the layout that is24_ selects, so the flag has to be set before them.
 */
#include "game/CaseManager.h"

#include <algorithm>
#include <cmath>

#include "game/AudioFx.h"
#include "game/Case.h"
#include "game/GameController.h"
#include "game/GameUIManager.h"
#include "game/PlayerCaseContainer.h"
#include "game/Popup.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// A null object or an index out of range gives null, so lookups can be nested, as ResetAllCase
// does for the first child's own first child.
platform::GameObject* ChildOf(platform::GameObject* object, int index) {
  if (!object || index < 0 || index >= static_cast<int>(object->children().size())) return nullptr;
  return object->children()[static_cast<size_t>(index)].get();
}

void Show(platform::GameObject* object) {
  if (object) object->SetActive(true);
}

// The number label sits on the case's third child.
platform::Text* NumberLabel(Case& c) {
  auto* third = ChildOf(c.gameObject(), 2);
  return third ? third->GetComponent<platform::Text>() : nullptr;
}

}  // namespace

// Each table must stay in ascending order, because RandomFinalMoney takes the largest values from
// its end. The lengths match the boards, 16 or 24 texts, so that there is one for each case.
CaseManager::CaseManager() {
  moneyValueSmall = {"1",     "5",      "10",     "25",     "50",      "100",     "300",     "500",
                     "1,000", "5,000",  "10,000", "25,000", "50,000",  "100,000", "300,000", "500,000"};
  moneyValueBig = {"1",     "10",     "50",     "100",     "200",     "400",     "500",     "1,000",
                   "5,000", "10,000", "50,000", "100,000", "200,000", "400,000", "500,000", "1,000,000"};
  moneyValueSuperBig = {"1",      "100",     "500",     "1,000",   "2,000",     "4,000",     "5,000",     "10,000",
                        "50,000", "100,000", "500,000", "1,000,000", "2,000,000", "4,000,000", "5,000,000", "10,000,000"};
  money24ValueSmall = {"1",     "5",     "10",     "25",     "50",     "100",    "200",     "300",
                       "400",   "500",   "750",    "1,000",  "2,000",  "5,000",  "7,500",   "10,000",
                       "25,000", "50,000", "75,000", "100,000", "200,000", "300,000", "400,000", "500,000"};
  money24ValueBig = {"1",      "5",      "10",      "25",      "50",      "75",      "100",     "200",
                     "300",    "400",    "500",     "750",     "1,000",   "5,000",   "10,000",  "25,000",
                     "50,000", "100,000", "200,000", "300,000", "400,000", "500,000", "750,000", "1,000,000"};
  money24ValueSuperBig = {"1",         "10",        "50",        "100",       "200",       "500",
                          "1,000",     "2,000",     "3,000",     "4,000",     "5,000",     "10,000",
                          "50,000",    "100,000",   "250,000",   "500,000",   "750,000",   "1,000,000",
                          "2,000,000", "3,000,000", "4,000,000", "5,000,000", "7,500,000", "10,000,000"};
}

void CaseManager::Awake() { delayed_.Bind(this); }

void CaseManager::FindGameController() {
  if (gameController) return;
  if (auto* o = platform::GameObject::Find("GameController")) gameController = o->GetComponent<GameController>();
}

const std::vector<platform::Ref<platform::RectTransform>>& CaseManager::currentCasePos() const {
  return is24_ ? case24Pos : casePos;
}

// Null stands for an index past the layout, an empty reference or an object without a Case; the
// loops over the layout skip such slots.
Case* CaseManager::CaseAt(size_t index) const {
  const auto& layout = currentCasePos();
  if (index >= layout.size()) return nullptr;
  auto* rect = layout[index].get();
  return rect ? rect->GetComponent<Case>() : nullptr;
}

// Without a controller the prize is 0, which selects a small table, and the board size falls back
// to the one remembered by the last reset.
const std::vector<std::string>& CaseManager::CurrentMoneyList() const {
  GameController* gc = gameController.get();
  const int prize = gc ? gc->GamePrize() : 0;
  const bool is24 = gc ? gc->IsGameMode24Cases() : is24_;
  if (prize == 10000000) return is24 ? money24ValueSuperBig : moneyValueSuperBig;
  if (prize == 1000000) return is24 ? money24ValueBig : moneyValueBig;
  return is24 ? money24ValueSmall : moneyValueSmall;
}

void CaseManager::ResetAllCase() {
  gameObject()->SetActive(true);
  delayed_.Bind(this);
  FindGameController();
  GameController* gc = gameController.get();
  is24_ = gc && gc->IsGameMode24Cases();
  if (cases16Obj) cases16Obj->SetActive(!is24_);
  if (cases24Obj) cases24Obj->SetActive(is24_);

  if (Case* old = personalCase.get()) {
    // The case goes back under its old parent first, because the saved anchored position and scale
    // are relative to that parent.
    ReturnPersonalCaseToBoard();
    auto* rect = platform::RectTransform::Of(old->gameObject());
    rect->set_anchoredPosition({oldCasePost.x, oldCasePost.y});
    old->transform().localScale = oldCaseScale;
    if (auto* label = NumberLabel(*old)) label->set_color({50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1});
    if (auto* image = old->GetComponent<platform::Image>()) image->set_color(platform::Color::white());
    personalCase.reset();
    for (size_t i = 0; i < currentCasePos().size(); ++i) {
      Case* c = CaseAt(i);
      if (!c) continue;
      c->set_IsSelected(false);
      auto* first = ChildOf(c->gameObject(), 0);
      Show(first);
      Show(ChildOf(first, 0));
      Show(ChildOf(c->gameObject(), 1));
      Show(c->gameObject());
    }
  }
  // Numbering runs first, at 0.1 s, although it is scheduled second. It sets the waiting flag 2 s
  // later, at about 2.1 s, when the deal at 1 s has already given the cases their values.
  delayed_.Delay(1.0f, [this] { DealMoney(); });
  delayed_.Delay(0.1f, [this] { NumberCases(); });
}

// Deals without replacement: each drawn text is erased from a local copy of the table, so no text
// lands on two cases and the table itself stays whole for the next round.
void CaseManager::DealMoney() {
  GameController* gc = gameController.get();
  std::vector<std::string> remaining = CurrentMoneyList();
  const int prize = gc ? gc->GamePrize() : 0;
  for (size_t i = 0; i < currentCasePos().size() && !remaining.empty(); ++i) {
    Case* c = CaseAt(i);
    if (!c) continue;
    const int at = platform::Random::Range(0, static_cast<int>(remaining.size()));
    c->moneyString = remaining[static_cast<size_t>(at)];
    c->caseValue = GameUIManager::MoneyValue(c->moneyString);
    c->colorSpecial = c->caseValue == prize;
    remaining.erase(remaining.begin() + at);
  }
}

void CaseManager::NumberCases() {
  for (size_t i = 0; i < currentCasePos().size(); ++i) {
    Case* c = CaseAt(i);
    if (!c) continue;
    // An empty slot still uses up its number, so the number minus one is the layout index.
    c->caseNumber = static_cast<int>(i) + 1;
    if (auto* label = NumberLabel(*c)) label->set_text(std::to_string(c->caseNumber));
  }
  GameController* gc = gameController.get();
  if (Popup* banner = popup.get()) {
    banner->gameObject()->SetActive(true);
    banner->ShowChooseCase();
  }
  if (AudioFx* fx = audioFx.get()) {
    if (gc && gc->GamePrize() == 1000000)
      fx->PickACase1Million();
    else
      fx->PickACase();
  }
  if (gc) gc->WaitForChooseCase();
  delayed_.Delay(2.0f, [this] {
    if (Popup* banner = popup.get()) banner->gameObject()->SetActive(false);
    if (GameController* g = gameController.get()) g->set_IsWaitingForChooseCase(true);
  });
}

void CaseManager::SelectPersonalCase(Case* selected) {
  if (!selected) return;
  FindGameController();
  GameController* gc = gameController.get();
  personalCase = platform::Ref<Case>(selected);
  auto* rect = platform::RectTransform::Of(selected->gameObject());
  const platform::Vector2 anchored = rect->anchoredPosition();
  // Position, scale, parent and sibling index are saved before the holder, the animator and the
  // tween can change them; the next reset restores the case from these values.
  oldCasePost = {anchored.x, anchored.y, 0};
  oldCaseScale = selected->transform().localScale;
  personalCaseBoard_ = platform::Ref<platform::GameObject>(selected->gameObject()->parent());
  personalCaseSibling_ = selected->transform().GetSiblingIndex();

  PlayerCaseContainer* holder = gc ? gc->playerCaseContainer.get() : nullptr;
  if (holder) holder->SetPersonalCase(selected);
  if (auto* animator = selected->GetComponent<platform::Animator>()) animator->SetTrigger("ShowPersonalCase");
  Show(ChildOf(selected->gameObject(), 2));
  if (gc) gc->SetPersonalCase(selected);
  if (AudioFx* fx = audioFx.get()) fx->PlaySelectCase(selected->caseNumber - 1);

  // With no target set, the tween ends at the case's board position, so the completion step that
  // leads to the open scene is still attached.
  const platform::Vector2 target = targetPersonalCase ? targetPersonalCase->anchoredPosition() : anchored;
  // The callbacks run after this call has returned, so they hold references and check them again
  // instead of keeping raw pointers to objects that may be gone by then.
  platform::Ref<CaseManager> self(this);
  platform::Ref<Case> chosen(selected);
  platform::UITweens::AnchorPos(*rect, target, 0.5f).OnComplete([self, chosen] {
    CaseManager* board = self.get();
    Case* c = chosen.get();
    if (!board || !c) return;
    GameController* g = board->gameController.get();
    if (!g) return;
    if (auto* h = g->playerCaseContainer.get()) h->SetPersonalCase(c);
    if (auto* status = g->txChooseCaseStatus.get())
      status->set_text("Your case is <color=white>" + std::to_string(c->caseNumber) + "</color>... Good luck");
    board->delayed_.DelayRealtime(1.0f, [self] {
      if (CaseManager* b = self.get())
        if (GameController* g2 = b->gameController.get()) g2->ShowOpenScene();
    });
  });
  RaisePersonalCase(*selected);
}

// Treats the drawn pick as a floor, not as the exact result. With a pick of 100,000 and a chosen
// case of 50, the first other case in layout order worth at least 100,000 is traded, even if it
// holds 300,000. Trading keeps the set of values on the board unchanged.
void CaseManager::RaisePersonalCase(Case& selected) {
  GameController* gc = gameController.get();
  if (!gc) return;
  const GameMode mode = gc->CurrentMode();
  // The draw comes before the comparison because it also sets the protect and hope values, which
  // are needed even when no trade follows.
  const int pick = RandomFinalMoney(GameUIManager::RandomIndex(mode), GameUIManager::RandomCaseRate(mode),
                                    CurrentMoneyList());
  if (selected.caseValue >= pick) return;
  for (size_t i = 0; i < currentCasePos().size(); ++i) {
    Case* other = CaseAt(i);
    if (!other || other == &selected || other->caseValue < pick) continue;
    selected.TradeValue(*other);
    platform::Log::Info("Pemko - User Case Money: " + std::to_string(selected.caseValue) +
                        " || Case Swap Money: " + std::to_string(other->caseValue));
    return;
  }
}

void CaseManager::ReturnPersonalCaseToBoard() {
  Case* c = personalCase.get();
  platform::GameObject* board = personalCaseBoard_.get();
  if (!c || !board || c->gameObject()->parent() == board) return;
  c->gameObject()->SetParent(board, false);
  // The sibling index counts among the children of the current parent, so it is set after the
  // reparenting.
  c->transform().SetSiblingIndex(personalCaseSibling_);
}

void CaseManager::HideCase(Case* openedCase) {
  if (openedCase) openedCase->gameObject()->SetActive(false);
}

// Returns the first match in layout order, or null when none is left. Comparing by value
// identifies a single case because no table repeats an amount.
Case* CaseManager::FindCaseExceptProtectAndHope() const {
  for (size_t i = 0; i < currentCasePos().size(); ++i) {
    Case* c = CaseAt(i);
    if (c && !c->IsSelected() && c->caseValue != GameUIManager::MoneyCaseProtect() &&
        c->caseValue != GameUIManager::MoneyCaseHope())
      return c;
  }
  return nullptr;
}

Case* CaseManager::FindCaseExceptHope() const {
  for (size_t i = 0; i < currentCasePos().size(); ++i) {
    Case* c = CaseAt(i);
    if (c && !c->IsSelected() && c->caseValue != GameUIManager::MoneyCaseHope()) return c;
  }
  return nullptr;
}

std::pair<float, float> CaseManager::GetCurrentTotalMoneyAndTotalCase() const {
  // The count starts at 1 for the personal case, which must already be flagged as selected, or the
  // loop would add it a second time. Unselected cases of 100, 200 and 500 with a personal case of
  // 1,000 give (4, 1800).
  int count = 1;
  int32_t sum = 0;
  for (size_t i = 0; i < currentCasePos().size(); ++i) {
    Case* c = CaseAt(i);
    if (!c || c->IsSelected()) continue;
    ++count;
    sum += c->caseValue;
  }
  if (Case* own = personalCase.get()) sum += own->caseValue;
  return {static_cast<float>(count), static_cast<float>(sum)};
}

// The rule entry at index, clamped to the list, says how many of the largest values take part; an
// empty rule admits the whole table. With a rate of 3 on the small 16-case table the candidates
// are 500,000, 300,000 and 100,000.
int CaseManager::RandomFinalMoney(int index, const std::vector<int>& lsRandomRule,
                                  const std::vector<std::string>& moneysDeal) {
  std::vector<int> values;
  values.reserve(moneysDeal.size());
  for (const auto& text : moneysDeal) values.push_back(GameUIManager::MoneyValue(text));
  const int count = static_cast<int>(values.size());
  platform::Log::Info("Pemko - list Count: " + std::to_string(count));
  // An empty table also clears both stored values, so none from an earlier draw stays in force.
  if (count == 0) {
    GameUIManager::set_MoneyCaseProtect(0);
    GameUIManager::set_MoneyCaseHope(0);
    return 0;
  }
  // A remote rate can hold any integer: the pick always draws from 1 up to all of the board's values.
  int rate = count;
  if (!lsRandomRule.empty()) rate = lsRandomRule[static_cast<size_t>(std::clamp<int>(index, 0, static_cast<int>(lsRandomRule.size()) - 1))];
  const int n = std::clamp(rate, 1, count);

  std::vector<int> candidates(values.rbegin(), values.rbegin() + n);  // largest first
  const int at = platform::Random::Range(0, n);
  const int pick = candidates[static_cast<size_t>(at)];
  // Erasing keeps the descending order, so the front is the largest candidate left: a pick of
  // 500,000 leaves 300,000 to protect, while a pick of 300,000 leaves 500,000. A single candidate
  // leaves 0.
  candidates.erase(candidates.begin() + at);
  const int protect = candidates.empty() ? 0 : candidates.front();
  GameUIManager::set_MoneyCaseProtect(protect);

  GameController* gc = gameController.get();
  const bool is24 = gc ? gc->IsGameMode24Cases() : is24_;
  // The clamp keeps the range below inside the table; a limit of 0 gives no hope value, stored as
  // 0.
  const int limitHope =
      std::clamp(is24 ? GameUIManager::mode24_limitHopeCase : GameUIManager::mode16_limitHopeCase, 0, count);
  std::vector<int> hopes(values.rbegin(), values.rbegin() + limitHope);
  // Hope must differ from pick and protect. Either may be absent from this list, since its length
  // is set separately from the candidates', hence the check before erasing.
  for (int taken : {pick, protect}) {
    auto it = std::find(hopes.begin(), hopes.end(), taken);
    if (it != hopes.end()) hopes.erase(it);
  }
  int hope = 0;
  if (hopes.size() == 1)
    hope = hopes.front();
  else if (!hopes.empty())
    hope = hopes[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(hopes.size())))];
  GameUIManager::set_MoneyCaseHope(hope);

  platform::Log::Info("Pemko - Number Money Random Pick: " + std::to_string(n) + " || Money Pick: " +
                      std::to_string(pick) + " || Money Protect: " + std::to_string(protect) +
                      " || Money Hope: " + std::to_string(hope));
  return pick;
}

// Places at most 15 cases in three columns, row by row: index 4 is column 1, row 1, and moves to
// (-80, 263).
void CaseManager::RearrageCase() {
  const auto& layout = currentCasePos();
  for (size_t n = 0; n < layout.size() && n < 15; ++n) {
    auto* rect = layout[n].get();
    if (!rect) continue;
    const float x = static_cast<float>(n % 3) * 120 - 200;
    const float y = 403 - static_cast<float>(n / 3) * 140;
    platform::UITweens::AnchorPos(*rect, {x, y}, 0.5f);
  }
}

// Rounding up makes cells count from 1 inside the grid: (-62, 55) gives exactly (1, 1), and any x
// slightly above -62 already belongs to column 2.
platform::Vector2 CaseManager::GetCellIndex(const platform::RectTransform& caseTrans) const {
  const platform::Vector2 p = caseTrans.anchoredPosition();
  return {std::ceil((p.x + 195) / 133), std::ceil((190 - p.y) / 135)};
}
