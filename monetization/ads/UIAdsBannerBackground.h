#pragma once
// The strip drawn under the banner: active while a banner is wanted on screen, as tall as the banner
// (plus the bottom safe inset when a safe-area panel applies it), in its canvas's units.
#include "core/util/SafeArea.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"

namespace platform {
class Canvas;
class RectTransform;
}  // namespace platform

namespace zelko::ads {

class UIAdsBannerBackground : public platform::Component {
 public:
  platform::Ref<SafeArea> safeArea;  // optional

  void UpdateBannerBackground(bool visible);

  void Start() override;

 private:
  void Resize(float bannerHeight);

  platform::Ref<platform::Canvas> canvas_;
  platform::Ref<platform::RectTransform> rect_;
  // Both die with the strip: a banner change or a safe-area fit after it goes finds no handler.
  platform::Connection bannerChanged_;
  platform::Connection safeAreaApplied_;
};

}  // namespace zelko::ads
