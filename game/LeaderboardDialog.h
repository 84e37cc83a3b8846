#pragma once
// The popup "Leaderboard": the game's board lists, authored with the scene, and a close button.
#include "core/ui/BasePopup.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"

class LeaderboardDialog : public platform::Cloneable<LeaderboardDialog, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "Leaderboard";

  platform::Ref<platform::Button> closeButton;

  LeaderboardDialog() = default;
  // A copy (from the template) starts without the template's button binding.
  LeaderboardDialog(const LeaderboardDialog& other) : Cloneable(other), closeButton(other.closeButton) {}

  static LeaderboardDialog* Show() { return BasePopup::Show<LeaderboardDialog>(kName, zelko::PopupShowMethod::QUEUE); }
  void OnClose_Click() { Hide(); }
  void OnBackKey() override { OnClose_Click(); }

  void Awake() override {
    BasePopup::Awake();
    if (auto* button = closeButton.get()) close_ = button->onClick.Connect([this] { OnClose_Click(); });
  }
  void RemapReferences(const platform::CloneMap& map) override {
    BasePopup::RemapReferences(map);
    closeButton = map.Map(closeButton);
  }

 private:
  platform::Connection close_;
};
