#pragma once
// The case board: deals the mode's money values onto its cases at random, numbers them, waits for the
// personal choice, takes the chosen case into the holder and applies the pre-set outcome.
#include <string>
#include <utility>
#include <vector>

#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

class AudioFx;
class Case;
class GameController;
class Popup;

class CaseManager : public platform::Component {
 public:
  std::vector<platform::Ref<platform::RectTransform>> casePos;    // the 16-case board, in layout order
  std::vector<platform::Ref<platform::RectTransform>> case24Pos;  // the 24-case board
  platform::Ref<platform::GameObject> cases16Obj;
  platform::Ref<platform::GameObject> cases24Obj;
  platform::Ref<platform::RectTransform> targetPersonalCase;
  platform::Ref<AudioFx> audioFx;
  platform::Ref<Popup> popup;
  platform::Vector3 oldCasePost;
  platform::Vector3 oldCaseScale = platform::Vector3::one();
  platform::Ref<GameController> gameController;

  std::vector<std::string> moneyValueSmall;
  std::vector<std::string> moneyValueBig;
  std::vector<std::string> moneyValueSuperBig;
  std::vector<std::string> money24ValueSmall;
  std::vector<std::string> money24ValueBig;
  std::vector<std::string> money24ValueSuperBig;

  platform::Ref<Case> personalCase;

  CaseManager();
  void Awake() override;

  // The layout of the current game; its order is the order of dealing, numbering and every search.
  const std::vector<platform::Ref<platform::RectTransform>>& currentCasePos() const;
  Case* CaseAt(size_t index) const;
  // The money texts of the current game's table.
  const std::vector<std::string>& CurrentMoneyList() const;

  void ResetAllCase();
  void SelectPersonalCase(Case* selected);
  void HideCase(Case* openedCase);
  // Puts the personal case back under the board it was taken from.
  void ReturnPersonalCaseToBoard();
  Case* FindCaseExceptProtectAndHope() const;
  Case* FindCaseExceptHope() const;
  // (count, sum): the unopened cases besides the personal one, plus one; their values plus the personal
  // case's, summed as a 32-bit integer.
  std::pair<float, float> GetCurrentTotalMoneyAndTotalCase() const;
  // Draws the pick among the largest values and sets the protect and hope values.
  int RandomFinalMoney(int index, const std::vector<int>& lsRandomRule, const std::vector<std::string>& moneysDeal);

  // Layout helpers no step of the game calls.
  void RearrageCase();
  platform::Vector2 GetCellIndex(const platform::RectTransform& caseTrans) const;

 private:
  void FindGameController();
  void DealMoney();
  void NumberCases();
  void RaisePersonalCase(Case& selected);

  bool is24_ = false;
  platform::Ref<platform::GameObject> personalCaseBoard_;
  int personalCaseSibling_ = 0;
  platform::DelayedCalls delayed_;

  friend class GameController;
};
