#pragma once
// One case button of the board: its money value, its number and whether it was chosen or opened.
#include <string>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ui/Color.h"

class AudioFx;
class CaseManager;
class GameController;

class Case : public platform::Component {
 public:
  platform::Ref<GameController> gameController;
  platform::Ref<CaseManager> caseManager;
  platform::Ref<AudioFx> audioFx;

  int caseValue = 0;
  int caseNumber = 0;
  std::string moneyString;
  bool colorSpecial = false;

  int CaseValue() const { return caseValue; }
  void set_CaseValue(int v) { caseValue = v; }
  int CaseNumber() const { return caseNumber; }
  void set_CaseNumber(int v) { caseNumber = v; }
  const std::string& MoneyString() const { return moneyString; }
  void set_MoneyString(std::string v) { moneyString = std::move(v); }
  bool ColorSpecial() const { return colorSpecial; }
  void set_ColorSpecial(bool v) { colorSpecial = v; }
  bool IsSelected() const { return isSelected; }
  // White when cleared or while the game waits for the personal choice, grey otherwise.
  void set_IsSelected(bool value);

  void Awake() override;
  void Start() override;

  // The click handler of the case button.
  void OpenCase();
  // Tints every image of the case and its children grey.
  void SetSelected();
  // Swaps value, money text and special colour with `other`.
  void TradeValue(Case& other);

 private:
  void FindCollaborators();
  void SwapProtectAndHope();
  void Tint(const platform::Color& color);

  bool isSelected = false;
  platform::Connection click_;
};
