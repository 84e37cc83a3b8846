/*
 * Lets the player edit the stored name: OnShow fills the field, and the confirm button leads to
 * CreateUserData, which cleans the text, stores it and starts the rename.
 */
#include "game/ChangeNamePopup.h"

#include "game/PlayerName.h"
#include "platform/Log.h"
#include "player/UserData.h"

ChangeNamePopup* ChangeNamePopup::Show() {
  return BasePopup::Show<ChangeNamePopup>(kName, zelko::PopupShowMethod::NO_QUEUE);
}

void ChangeNamePopup::Awake() {
  BasePopup::Awake();
  if (auto* button = confirmButton.get()) confirm_ = button->onClick.Connect([this] { CreateUserData(); });
}

void ChangeNamePopup::OnShow() {
  BasePopup::OnShow();
  PlayerName::EnsureName();
  if (auto* field = _InputField.get()) field->set_text(zelko::UserData::UserName());
}

void ChangeNamePopup::CreateUserData() {
  auto* field = _InputField.get();
  const std::string typed = field ? field->text() : std::string();
  if (typed.empty()) return;
  const std::optional<std::string> name = PlayerName::Clean(typed);
  if (!name) {
    platform::Log::Info("Pemko - the name is refused: empty, a control character or not UTF-8");
    return;
  }
  if (field) field->set_text(*name);
  // Compared after cleaning, so a text that differs only in what Clean removes closes the popup
  // without a rename.
  if (*name == zelko::UserData::UserName()) {
    Hide();
    return;
  }
  // Stored before Rename, which is given no name as an argument.
  zelko::UserData::set_UserName(*name);
  // The leaderboard's write queue delivers it, however long the service takes; the popup does not wait.
  PlayerName::Rename();
  Hide();
}

void ChangeNamePopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  _InputField = map.Map(_InputField);
  confirmButton = map.Map(confirmButton);
}
