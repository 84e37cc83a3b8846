#pragma once
// The app's own Android class that drives AdMob, "com.zerori.admob.AdmobAdsHelper", as this machine
// provides it: static methods called through JavaClasses, served by the local ad network under the
// name "admob".
//
// It loads native ads of both sizes by itself (and refreshes a shown one every delayRefreshSeconds when
// asked to), loads and shows rewarded interstitials, and loads app-open ads, showing one when the app
// comes back to the foreground: not within its wait after the last one (restarted by
// "UpdateAppOpenAdsTime"), not while switched off, not over another full-screen ad. Failed native and
// app-open loads are retried by the bridge itself.
//
// It reports back as the device's bridge does: named text messages to the scene object
// "Zelko_NativeAdmob" (NativeMessages), sent from its own worker thread, in the order they arose.
// Messages sent while nothing answers to that name are kept, in order, until something does. So that
// runs repeat exactly, whatever the worker was handed during a frame has been delivered before the next
// frame begins.
#include <string>
#include <vector>

namespace platform {

class SimulatedAd;

class AdmobBridge {
 public:
  static constexpr const char* kClass = "com.zerori.admob.AdmobAdsHelper";
  static constexpr const char* kReceiver = "Zelko_NativeAdmob";
  static constexpr const char* kNetwork = "admob";
  // The reward that a rewarded interstitial reports.
  static constexpr const char* kRewardType = "reward";

  // One call of a static method, its arguments as text (string arrays as "[a,b]").
  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  static const std::vector<Call>& Calls();
  static std::vector<Call> CallsOf(const std::string& method);

  // A native ad of one size (0 small, 1 medium) as the last show or hide left it.
  struct NativeView {
    bool showing = false;
    int top = 0, left = 0, width = 0, height = 0;
    std::string textColor, actionColor;
  };
  static NativeView Native(int type);
  // The units behind the ads; none before the calls that make them.
  static SimulatedAd* NativeAd(int type);
  static SimulatedAd* RewardedInterstitial(const std::string& adUnit);
  static SimulatedAd* AppOpen();
  static bool AppOpenDisplayable();

  // Main thread: waits until the worker has delivered what it was handed (what it keeps for lack of a
  // receiver stays kept).
  static void Flush();
  // Messages kept because nothing answered to the receiver's name.
  static int Kept();
  // True once the class is registered (it is at start; calling this keeps it linked in).
  static bool Registered();
};

}  // namespace platform
