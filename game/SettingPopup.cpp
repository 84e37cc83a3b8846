/*
 * Opens and closes the settings panel and switches the ad slot and the main menu along with it.
 * Both ways of opening go through Show and leave a flag behind, which Hide reads to undo what
 * belongs to that way. Changing the name runs in a popup of its own, whose hide callback brings
 * the new name and the panel's ad back.
 */
#include "game/SettingPopup.h"

#include "game/AdsManager.h"
#include "game/ChangeNamePopup.h"
#include "game/PlayerName.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/ui/FlowPopup.h"
#include "player/UserData.h"

void SettingPopup::Awake() {
  if (auto* button = closeButton.get()) close_ = button->onClick.Connect([this] { Hide(); });
  if (auto* button = nameButton.get()) name_ = button->onClick.Connect([this] { ShowChangeNamePopup(); });
  if (auto* label = versionText.get()) label->set_text("v" + platform::Application::version);
}

void SettingPopup::Update() {
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && platform::UIPopupManager::VisiblePopups().empty())
    Hide();
}

void SettingPopup::ShowIngame() {
  Show();
  ingameSetting = true;
}

void SettingPopup::ShowAtMainMenu() {
  Show();
  if (auto* menu = mainMenu.get()) menu->SetActive(false);
  mainMenuSetting = true;
}

void SettingPopup::Show() {
  gameObject()->SetActive(true);
  if (auto* ads = adsManager.get()) ads->ShowAd(AdsManager::AdsType::NATIVE_SMALL_SETTING);
  // The first panel shown without a name makes the default one and registers it with a score of 0.
  PlayerName::EnsureName();
  if (auto* label = userNameText.get()) label->set_text(zelko::UserData::UserName());
}

void SettingPopup::Hide() {
  gameObject()->SetActive(false);
  // Each flag is cleared once it has been acted on, so a second Hide neither asks for the in-game
  // ad nor activates the menu again.
  if (ingameSetting) {
    if (auto* ads = adsManager.get()) ads->ShowAd(AdsManager::AdsType::NATIVE_SMALL_INGAME);
    ingameSetting = false;
  }
  if (mainMenuSetting) {
    if (auto* menu = mainMenu.get()) menu->SetActive(true);
    mainMenuSetting = false;
  }
}

void SettingPopup::ShowChangeNamePopup() {
  if (auto* ads = adsManager.get()) ads->HideAllAds();
  auto* popup = ChangeNamePopup::Show();
  if (!popup) return;
  // The callback runs later, when the panel may be gone, so it captures a reference it can test
  // instead of the bare pointer.
  platform::Ref<SettingPopup> self(this);
  popup->onHide = [self] {
    SettingPopup* panel = self.get();
    // A panel closed meanwhile keeps its ad slot hidden.
    if (!panel || !panel->gameObject()->activeInHierarchy()) return;
    if (auto* label = panel->userNameText.get()) label->set_text(zelko::UserData::UserName());
    if (auto* ads = panel->adsManager.get()) ads->ShowAd(AdsManager::AdsType::NATIVE_SMALL_SETTING);
  };
}
