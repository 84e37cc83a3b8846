#pragma once
// The app-open ads that the AdMob bridge shows by itself: the ads layer only switches them on and off
// and restarts the bridge's wait before the next one. Without the bridge these do nothing.
namespace zelko::ads {

class AppOpenAd {
 public:
  static constexpr const char* kBridgeClass = "com.zerori.admob.AdmobAdsHelper";

  static void SetDisplayable(bool displayable);
  static void UpdateNextShowTime();
};

}  // namespace zelko::ads
