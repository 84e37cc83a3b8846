/*
 * Places a native ad over a rectangle of the layout and keeps the background in step with it.
 * UpdateShowingAds tries to show at once and, if no ad is ready, sets waitAdsForShow_; a later
 * availability report then reaches OnNativeAdsUpdated, which does the waiting show. adsShown_ ends
 * that handling until the component is enabled again.
 */
#include "monetization/ads/UINativeAds.h"

#include <algorithm>

#include "core/config/GlobalConfig.h"
#include "monetization/ads/Ads.h"
#include "platform/Screen.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/CoreHandler.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

void UINativeAds::Start() {
  if (GlobalConfig::Ins()->adsEnabled) {
    initialized_ = true;
    UpdateShowingAds();
    return;
  }
  if (auto* b = background.get()) b->SetActive(false);
  if (auto* c = content.get()) c->gameObject()->SetActive(false);
}

// Until Start has set initialized_, the first attempt is left to Start; later enablings make it
// here.
void UINativeAds::OnEnable() {
  adsShown_ = false;
  Ads::Subscribe(AdsType::NATIVE, this, [this](Ads*) { OnNativeAdsUpdated(); }, true);
  if (initialized_) UpdateShowingAds();
}

// The wait is cleared too, so an unfinished one can't carry over into the next enabling.
void UINativeAds::OnDisable() {
  Ads::Unsubscribe(AdsType::NATIVE, this);
  if (initialized_) Ads::HideNative(NativeAdsData(adsType));
  waitAdsForShow_ = false;
}

bool UINativeAds::Displayable() const { return Ads::IsDisplayable(AdsType::NATIVE) && Ads::IsDisplayable(); }

void UINativeAds::UpdateShowingAds() {
  const bool ready = Ads::IsNativeAdsReady(adsType);
  const bool displayable = Displayable();
  if (displayable) {
    if (ready) {
      ShowAds();
    } else {
      // A no-fill is counted only when ads may be shown, so a blocked format does not look like a
      // missing ad.
      tracking::TrackingManager::OnNativeNoFill();
      waitAdsForShow_ = true;
    }
  }
  UpdateVisibility(displayable && ready);
}

void UINativeAds::OnNativeAdsUpdated() {
  // Once the ad is up, later reports must not touch the background or repeat the events.
  if (adsShown_) return;
  if (!Ads::IsNativeAdsReady(adsType) || !Displayable()) {
    UpdateVisibility(false);
    return;
  }
  if (waitAdsForShow_) {
    waitAdsForShow_ = false;
    ShowAds();
  }
  UpdateVisibility(true);
}

void UINativeAds::UpdateVisibility(bool show) {
  if (auto* b = background.get()) b->SetActive(show);
  showEvent.Invoke(show);
  dismissEvent.Invoke(!show);
}

void UINativeAds::ShowAds() {
  adsShown_ = true;
  Ads::ShowNative(NativeAdsData(adsType, ScreenRect(), textColor, actionColor));
}

// Without content the result is a default rectangle. The canvas is looked up on first need and
// kept.
AdsRect UINativeAds::ScreenRect() {
  auto* rect = content.get();
  if (!rect) return {};
  if (!canvas_.get()) canvas_ = platform::Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>(true));
  const platform::Canvas* canvas = canvas_.get();
  const float S = CoreHandler::ScaleFactor > 0 ? CoreHandler::ScaleFactor : 1.0f;
  const float c = canvas ? canvas->scaleFactor() : 1.0f;
  const platform::Camera* camera = canvas ? canvas->worldCamera.get() : nullptr;
  const auto corners = rect->GetWorldCorners();
  const platform::Vector2 top = platform::RectTransformUtility::WorldToScreenPoint(camera, corners[1]);
  const float H = static_cast<float>(platform::Screen::height()) / S;
  const float x = top.x / S;
  // Screen points count up from the bottom, the result down from the top. With a screen height of
  // 2400 and S = 1.5, H is 1600; a top edge at 2100 becomes 1400, so y is 200. The clamp keeps y
  // between 0 and H.
  const float y = std::clamp(H - top.y / S, 0.0f, H);
  const platform::Rect local = rect->rect();
  return AdsRect(x, y, local.width * c / S, local.height * c / S);
}

}  // namespace zelko::ads
