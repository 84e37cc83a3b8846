#pragma once
// The popup "ChangeName": shows the player's display name (creating the default one when there is
// none) and stores the confirmed text as the new name.
#include "core/ui/BasePopup.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class ChangeNamePopup : public platform::Cloneable<ChangeNamePopup, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "ChangeName";

  // The field holding the name.
  platform::Ref<platform::Text> _InputField;
  platform::Ref<platform::Button> confirmButton;

  ChangeNamePopup() = default;
  // A copy (from the template) starts without the template's button binding.
  ChangeNamePopup(const ChangeNamePopup& other)
      : Cloneable(other), _InputField(other._InputField), confirmButton(other.confirmButton) {}

  // Shows the popup at once (not queued); callers set its onHide.
  static ChangeNamePopup* Show();

  void Awake() override;
  void OnShow() override;
  void OnHide() override { BasePopup::OnHide(); }
  // The confirm button. A field with nothing but blanks, or with a control character, keeps the popup
  // open; a new name is stored (trimmed and cut to length), queued for the leaderboard, and the popup
  // hides at once.
  void CreateUserData();

  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Connection confirm_;
};
