#pragma once
// A frame of the layout where a native ad is placed: while enabled it shows a native ad of its size
// over its content rectangle (once per enabling), waits for one when none is loaded, and hides it when
// disabled. The background shows only while an ad is ready and ads may be shown.
#include "core/config/ads/AdsConfig.h"
#include "core/config/ads/AdsType.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Color.h"

namespace platform {
class Canvas;
class RectTransform;
}  // namespace platform

namespace zelko::ads {

class UINativeAds : public platform::Component {
 public:
  NativeAdsType adsType = NativeAdsType::MEDIUM;
  platform::Ref<platform::GameObject> background;
  platform::Ref<platform::RectTransform> content;
  platform::Color textColor = platform::Color::white();
  platform::Color actionColor = platform::Color::white();
  platform::Event<bool> showEvent;
  platform::Event<bool> dismissEvent;

  bool initialized() const { return initialized_; }
  bool waitAdsForShow() const { return waitAdsForShow_; }
  bool adsShown() const { return adsShown_; }

  void UpdateShowingAds();
  void OnNativeAdsUpdated();
  void UpdateVisibility(bool show);
  void ShowAds();
  // Where the content sits on the device screen, in device pixels with the origin at the top left.
  AdsRect ScreenRect();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Displayable() const;

  bool initialized_ = false;
  bool waitAdsForShow_ = false;
  bool adsShown_ = false;
  platform::Ref<platform::Canvas> canvas_;
};

}  // namespace zelko::ads
