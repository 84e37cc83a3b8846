/*
 * Passes native-ad requests to the Android bridge and turns its load, failure and revenue messages
 * into displayer callbacks and tracking. Init connects the handlers and then hands over the ad
 * units. Show and Hide work from adsData, which has to be set before they are called.
 */
#include "monetization/ads/admob/AdmobNative.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/util/AndroidUtil.h"
#include "monetization/ads/Ads.h"
#include "monetization/ads/admob/NativeAdmob.h"
#include "platform/Log.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using tracking::TrackingManager;

// Clamping keeps each channel to two hex digits, so the text fits the eight bytes with its
// terminator. For example (1, 0.5, 0) gives 255, 128 and 0, hence "#FF8000".
std::string AdmobNative::HexColor(const platform::Color& color) {
  auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  return text;
}

void AdmobNative::Init() {
  connections_.push_back(NativeAdmob::NativeAdsEvent::OnAdLoaded.Connect([this](const std::string& key) { OnAdLoaded(key); }));
  connections_.push_back(NativeAdmob::NativeAdsEvent::OnAdLoadedFailed.Connect(
      [this](const std::string& key, const std::string& placement) { OnAdLoadedFailed(key, placement); }));
  connections_.push_back(NativeAdmob::NativeAdsEvent::onAdsPaidEvent.Connect(
      [](const AdsValue& value) { TrackingManager::OnAdmobAdRevenue(value); }));
  std::vector<std::string> units = Placements(), seconds = Placement2nds();
  if (Ads::adsConfig && Ads::adsConfig->simulateAdsTest) units = seconds = {kTestUnit};
  // Sent last, so that even the first load report finds its handler connected.
  NativeAdmob::Call("InitNativeAds", {units, seconds});
}

// Asks the bridge each time instead of keeping a flag. It bypasses NativeAdmob::Call because that
// reports only whether the call went through, not what Java returned. A failed call counts as not
// ready.
bool AdmobNative::IsAdsReady(NativeAdsType type) const {
  try {
    return AndroidUtil::CallJavaStaticMethod<bool>(NativeAdmob::kBridgeClass, "IsNativeAdsReady", {static_cast<int>(type)});
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("AdmobNative.IsAdsReady: ") + e.what());
    return false;
  }
}

void AdmobNative::Show() {
  TrackingManager::OnNativeShow();
  const AdsRect& r = adsData.rect;
  auto floor = [](float v) { return static_cast<int>(std::floor(v)); };
  // The bridge takes top before left; swapping them would misplace the ad.
  NativeAdmob::Call("ShowNativeAds", {static_cast<int>(adsData.type), floor(r.top), floor(r.left), floor(r.width),
                                      floor(r.height), HexColor(adsData.textColor), HexColor(adsData.actionColor)});
}

void AdmobNative::Hide() {
  NativeAdmob::Call("HideNativeAds", {static_cast<int>(adsData.type)});
}

void AdmobNative::OnAdLoaded(const std::string& key) {
  int type = 0;
  // The number is only checked, never used: an unreadable key logs a warning and the load is still
  // announced.
  if (std::sscanf(key.c_str(), "%d", &type) != 1)
    platform::Log::Warning("AdmobNative: a native ad loaded with the type \"" + key + "\"");
  onAdsLoaded();
}

void AdmobNative::OnAdLoadedFailed(const std::string&, const std::string& placement) {
  TrackingManager::OnNativeLoadFailed(NetworkName(), placement);
}

}  // namespace zelko::ads
