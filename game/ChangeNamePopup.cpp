#include "game/ChangeNamePopup.h"

#include "game/GameUIManager.h"
#include "leaderboard/Leaderboard.h"
#include "player/UserData.h"

namespace {

// Sends a name made here to the leaderboard, then registers it with a score of 0.
platform::Task<void> RegisterDefaultName() {
  co_await zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID);
  zelko::Leaderboard::SubmitScore(GameUIManager::leaderboardID, 0);
}

}  // namespace

ChangeNamePopup* ChangeNamePopup::Show() {
  return BasePopup::Show<ChangeNamePopup>(kName, zelko::PopupShowMethod::NO_QUEUE);
}

std::string ChangeNamePopup::DefaultName() { return "User" + GameUIManager::RandomNumber(4); }

void ChangeNamePopup::Awake() {
  BasePopup::Awake();
  if (auto* button = confirmButton.get()) confirm_ = button->onClick.Connect([this] { CreateUserData(); });
}

void ChangeNamePopup::OnShow() {
  BasePopup::OnShow();
  std::string name = zelko::UserData::UserName();
  const bool made = name.empty();
  if (made) {
    name = DefaultName();
    zelko::UserData::set_UserName(name);
  }
  if (auto* field = _InputField.get()) field->set_text(name);
  if (made) RegisterDefaultName().Forget();
}

void ChangeNamePopup::CreateUserData() {
  auto* field = _InputField.get();
  const std::string text = field ? field->text() : std::string();
  if (text.empty()) return;
  if (text == zelko::UserData::UserName()) {
    Hide();
    return;
  }
  zelko::UserData::set_UserName(text);
  platform::Ref<ChangeNamePopup> self(this);
  [](platform::Ref<ChangeNamePopup> popup) -> platform::Task<void> {
    co_await zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID);
    if (auto* p = popup.get()) p->Hide();
  }(self).Forget();
}

void ChangeNamePopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  _InputField = map.Map(_InputField);
  confirmButton = map.Map(confirmButton);
}
