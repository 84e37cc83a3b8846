#pragma once
// The money board of one mode: one row per value, struck as its case is opened.
#include <string>
#include <unordered_map>

#include "platform/GameObject.h"

class AudioFx;

class MoneyBar : public platform::Component {
 public:
  // Rows by the key of their label ("500,000" gives "500000").
  std::unordered_map<std::string, platform::Ref<platform::GameObject>> moneyBarMaps;
  platform::Ref<AudioFx> audioFx;

  void Awake() override { BuildMaps(); }
  // Strikes the row of `money` and plays the good cue below 10,000, the bad one from there.
  void HideMoneyBar(int money);
  // Restores every row.
  void ResetMoneyBar();

 private:
  void BuildMaps();
  bool built_ = false;
};
