/*
 * Passes the app-open switch and the timer restart to static Java methods of the AdMob bridge.
 */
#include "monetization/ads/AppOpenAd.h"

#include "core/util/AndroidUtil.h"
#include "platform/Log.h"

namespace zelko::ads {
namespace {
// A std::exception from the Java call ends here in the log, so the ad code that called goes on.
void CallBridge(const char* method, platform::JavaClasses::Args args) {
  if (!platform::JavaClasses::HasClass(AppOpenAd::kBridgeClass)) return;
  try {
    AndroidUtil::CallJavaStaticMethod<void>(AppOpenAd::kBridgeClass, method, args);
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("AppOpenAd.") + method + ": " + e.what());
  }
}
}  // namespace

void AppOpenAd::SetDisplayable(bool displayable) { CallBridge("SetAppOpenAdsDisplayable", {displayable ? 1 : 0}); }

void AppOpenAd::UpdateNextShowTime() { CallBridge("UpdateAppOpenAdsTime", {}); }

}  // namespace zelko::ads
