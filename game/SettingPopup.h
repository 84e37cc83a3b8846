#pragma once
// The settings panel, opened from the main menu or the game screen: the app version, the player's
// name with the way to change it, and the volume controls.
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class AdsManager;
class AudioFx;

class SettingPopup : public platform::Component {
 public:
  platform::Ref<AudioFx> audioFx;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Button> nameButton;
  platform::Ref<platform::Text> versionText;
  platform::Ref<platform::Text> userNameText;
  platform::Ref<AdsManager> adsManager;
  platform::Ref<platform::GameObject> mainMenu;
  bool ingameSetting = false;
  bool mainMenuSetting = false;

  void Awake() override;
  void ShowIngame();
  void ShowAtMainMenu();
  void Show();
  void Hide();
  void ShowChangeNamePopup();
  // The back key closes the panel when no popup is over it.
  void Update() override;

 private:
  platform::Connection close_;
  platform::Connection name_;
};
