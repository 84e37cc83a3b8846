#include "game/SettingPopup.h"

#include "game/AdsManager.h"
#include "game/ChangeNamePopup.h"
#include "game/GameUIManager.h"
#include "leaderboard/Leaderboard.h"
#include "platform/Application.h"
#include "player/UserData.h"

void SettingPopup::Awake() {
  if (auto* button = closeButton.get()) close_ = button->onClick.Connect([this] { Hide(); });
  if (auto* button = nameButton.get()) name_ = button->onClick.Connect([this] { ShowChangeNamePopup(); });
  if (auto* label = versionText.get()) label->set_text("v" + platform::Application::version);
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
  std::string name = zelko::UserData::UserName();
  if (!name.empty()) {
    if (auto* label = userNameText.get()) label->set_text(name);
    return;
  }
  name = ChangeNamePopup::DefaultName();
  zelko::UserData::set_UserName(name);
  if (auto* label = userNameText.get()) label->set_text(name);
  []() -> platform::Task<void> {
    co_await zelko::Leaderboard::UpdateName(GameUIManager::leaderboardID);
    zelko::Leaderboard::SubmitScore(GameUIManager::leaderboardID, 0);
  }().Forget();
}

void SettingPopup::Hide() {
  gameObject()->SetActive(false);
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
  platform::Ref<SettingPopup> self(this);
  popup->onHide = [self] {
    SettingPopup* panel = self.get();
    if (!panel) return;
    if (auto* label = panel->userNameText.get()) label->set_text(zelko::UserData::UserName());
    if (auto* ads = panel->adsManager.get()) ads->ShowAd(AdsManager::AdsType::NATIVE_SMALL_SETTING);
  };
}
