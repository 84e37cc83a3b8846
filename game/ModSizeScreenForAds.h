#pragma once
// Keeps the game's main view clear of the banner: while a banner is on screen the view's bottom edge
// sits above the banner strip, and when the banner hides the view fills its parent again.
#include "core/util/Singleton.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

class ModSizeScreenForAds : public zelko::SingletonMono<ModSizeScreenForAds> {
 public:
  bool isHideAdsBegin = false;  // start in the layout without banner
  platform::Ref<platform::RectTransform> viewRect;  // stretched over its parent
  platform::Ref<platform::RectTransform> adsRect;   // the banner strip
  float bannerHeight = 0;                           // canvas units

  // The banner event's handler: true when a banner is shown, false when it hides.
  void ChangeViewRect(bool show);
  void AdsView();
  void NoAdsView();

  void Awake() override;

 private:
  // Held for the component's life only, so a raise after it goes finds no handler.
  platform::Connection bannerChanged_;
};
