#pragma once
// The seven native-ad slots of the game scene: at most one shows at a time, in the place that suits
// the screen the player is on.
#include <array>

#include "platform/DelayedCall.h"
#include "platform/GameObject.h"

class AdsManager : public platform::Component {
 public:
  enum class AdsType {
    NATIVE_SMALL_POPUP = 0,
    NATIVE_SMALL_INGAME = 1,
    NATIVE_SMALL_OPENCASE = 2,
    NATIVE_SMALL_CONGRATS = 3,
    NATIVE_SMALL_MONEYBAR = 4,
    NATIVE_SMALL_SETTING = 5,
    NATIVE_BIG = 6,
  };

  platform::Ref<platform::GameObject> adsNativeSmallPopup;
  platform::Ref<platform::GameObject> adsNativeSmallIngame;
  platform::Ref<platform::GameObject> adsNativeSmallOpenCase;
  platform::Ref<platform::GameObject> adsNativeSmallMoneyBar;
  platform::Ref<platform::GameObject> adsNativeSmallCongrats;
  platform::Ref<platform::GameObject> adsNativeSmallSetting;
  platform::Ref<platform::GameObject> adsNativeBig;

  // Shows one slot and hides the others; the settings slot comes 0.5 s later (real time).
  void ShowAd(AdsType adsType);
  // Also drops a settings slot that is still on its way.
  void HideAllAds();
  // The slot's view; none for a value outside the enumeration.
  platform::GameObject* Slot(AdsType adsType) const;

 private:
  platform::DelayedCalls delayed_;
};
