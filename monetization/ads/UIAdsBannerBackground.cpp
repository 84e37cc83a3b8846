/*
 * Keeps the strip under the banner switched on and sized in step with the banner. A change of
 * banner visibility and a safe-area fit both lead to UpdateBannerBackground, which switches the
 * object and leaves the sizing to Resize a frame later. Start also runs it once, for a banner that
 * is already up.
 */
#include "monetization/ads/UIAdsBannerBackground.h"

#include "core/util/SceneObjectExt.h"
#include "monetization/ads/Ads.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace zelko::ads {

namespace {
// A missing canvas or a scale that is not above zero counts as 1, so the divisions below stay
// finite.
float ScaleOf(const platform::Canvas* canvas) {
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  return scale > 0 ? scale : 1.0f;
}
}  // namespace

void UIAdsBannerBackground::Start() {
  canvas_ = platform::Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>(true));
  rect_ = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  bannerChanged_ = Ads::onBannerVisibilityChanged.Connect([this](bool visible) { UpdateBannerBackground(visible); });
  UpdateBannerBackground(Ads::IsShowing(AdsType::BANNER));
  if (SafeArea* area = safeArea.get())
    safeAreaApplied_ = area->onApplied.Connect([this] { UpdateBannerBackground(Ads::IsShowing(AdsType::BANNER)); });
}

void UIAdsBannerBackground::UpdateBannerBackground(bool visible) {
  gameObject()->SetActive(visible);
  if (!visible) return;
  // Dividing by the scale gives canvas units: a size of 150 at scale 3 makes 50.
  const float bannerHeight = Ads::BannerSize() / ScaleOf(canvas_.get());
  // A frame later, once the layout of this frame has settled.
  SceneObjectExt::CallInNextFrame(this, [this, bannerHeight] { Resize(bannerHeight); });
}

void UIAdsBannerBackground::Resize(float bannerHeight) {
  float height = bannerHeight;
  const SafeArea* area = safeArea.get();
  if (area && area->ApplyingSafeArea()) {
    const float inset = SafeArea::GetSafeArea().y;
    if (inset == inset) height += inset / ScaleOf(canvas_.get());  // the platform may report not-a-number
  }
  if (auto* rect = rect_.get()) rect->set_sizeDelta({0, height});
}

}  // namespace zelko::ads
