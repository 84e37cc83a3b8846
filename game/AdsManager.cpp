/*
 * Switches the native-ad slots by hiding them all and then activating the one asked for. Every
 * request passes through the hiding step, which also cancels a pending activation, so the latest
 * request wins. The settings slot is activated from a timer; the others come up within the call.
 */
#include "game/AdsManager.h"

platform::GameObject* AdsManager::Slot(AdsType adsType) const {
  switch (adsType) {
    case AdsType::NATIVE_SMALL_POPUP: return adsNativeSmallPopup.get();
    case AdsType::NATIVE_SMALL_INGAME: return adsNativeSmallIngame.get();
    case AdsType::NATIVE_SMALL_OPENCASE: return adsNativeSmallOpenCase.get();
    case AdsType::NATIVE_SMALL_CONGRATS: return adsNativeSmallCongrats.get();
    case AdsType::NATIVE_SMALL_MONEYBAR: return adsNativeSmallMoneyBar.get();
    case AdsType::NATIVE_SMALL_SETTING: return adsNativeSmallSetting.get();
    case AdsType::NATIVE_BIG: return adsNativeBig.get();
  }
  // Reached by a value cast from outside the enumeration; both callers skip a null slot.
  return nullptr;
}

void AdsManager::ShowAd(AdsType adsType) {
  gameObject()->SetActive(true);
  HideAllAds();
  if (adsType == AdsType::NATIVE_SMALL_SETTING) {
    delayed_.Bind(this);
    // The reference is read again when the delay ends, so a slot gone by then is skipped.
    delayed_.DelayRealtime(0.5f, [this] {
      if (auto* slot = adsNativeSmallSetting.get()) slot->SetActive(true);
    });
    return;
  }
  if (auto* slot = Slot(adsType)) slot->SetActive(true);
}

void AdsManager::HideAllAds() {
  // A settings slot still on its way would come up beside the next one.
  delayed_.CancelAll();
  for (auto type : {AdsType::NATIVE_SMALL_POPUP, AdsType::NATIVE_SMALL_INGAME, AdsType::NATIVE_SMALL_OPENCASE,
                    AdsType::NATIVE_SMALL_CONGRATS, AdsType::NATIVE_SMALL_MONEYBAR, AdsType::NATIVE_SMALL_SETTING,
                    AdsType::NATIVE_BIG})
    if (auto* slot = Slot(type)) slot->SetActive(false);
}
