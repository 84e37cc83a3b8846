#pragma once
// The authored description of ad mediation, the "adsConfig" section of ThirdPartyConfig: which
// networks are on and with which keys, and per format the networks of its waterfall with their
// placements. The field names are the serialized keys.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Record.h"
#include "core/config/ads/AdsType.h"

namespace zelko::ads {

struct NativeAdsConfig {
  bool delayRefresh = false;
  int32_t delayRefreshSeconds = 30;

  template <class V>
  void Fields(V& v) {
    v("delayRefresh", delayRefresh);
    v("delayRefreshSeconds", delayRefreshSeconds);
  }
};
ZELKO_JSON(NativeAdsConfig)

struct PlatformConfig {
  std::string sdkKey;  // the network's application key on this platform

  template <class V>
  void Fields(V& v) {
    v("sdkKey", sdkKey);
  }
};
ZELKO_JSON(PlatformConfig)

struct AdsNetworkConfig {
  AdsNetworkID id = AdsNetworkID::APPLOVIN;
  bool enabled = false;
  bool enableSDKKey = true;
  PlatformConfig ios, android, web;

  // This Android build reads the android keys.
  const PlatformConfig& GetPlatformConfig() const { return android; }

  template <class V>
  void Fields(V& v) {
    v("id", id, json_io::Names{AdsNetworkIDNames()});
    v("enabled", enabled);
    v("enableSDKKey", enableSDKKey);
    v("ios", ios);
    v("android", android);
    v("web", web);
  }
};
ZELKO_JSON(AdsNetworkConfig)

// One network's slot in one format's waterfall.
struct DisplayConfig {
  AdsNetworkID networkId = AdsNetworkID::APPLOVIN;
  int32_t order = 1;  // lower is tried first
  std::string placement;
  std::string placement2nd;
  bool useMultiPlacements = false;
  std::vector<std::string> placements;
  std::vector<std::string> placement2nds;
  std::string amazonSlotId;

  // "ADMOB|1"
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("networkId", networkId, json_io::Names{AdsNetworkIDNames()});
    v("order", order);
    v("placement", placement);
    v("placement2nd", placement2nd);
    v("useMultiPlacements", useMultiPlacements);
    v("placements", placements);
    v("placement2nds", placement2nds);
    v("amazonSlotId", amazonSlotId);
  }
};
ZELKO_JSON(DisplayConfig)

struct AdsFormatConfig {
  AdsType type = AdsType::BANNER;
  std::vector<DisplayConfig> displays;

  // Formats are not copied this way: always none.
  std::shared_ptr<AdsFormatConfig> Clone() const { return nullptr; }

  template <class V>
  void Fields(V& v) {
    v("type", type, json_io::Names{AdsTypeNames()});
    v("displays", displays);
  }
};
ZELKO_JSON(AdsFormatConfig)

enum class ORDER : int32_t { __ = 0, MAIN = 1, BACKUP = 2 };

struct FormatUsage {
  AdsType type = AdsType::BANNER;
  ORDER order = ORDER::__;

  template <class V>
  void Fields(V& v) {
    v("type", type, json_io::Names{AdsTypeNames()});
    v("order", order);
  }
};
ZELKO_JSON(FormatUsage)

// Kept in the asset; the mediation does not read it.
struct NetworkUsage {
  AdsNetworkID id = AdsNetworkID::APPLOVIN;
  std::vector<FormatUsage> formats;

  // Built from the list on first read and whenever it is empty; a type listed twice: the later wins.
  const std::map<AdsType, FormatUsage>& Formats();

  template <class V>
  void Fields(V& v) {
    v("id", id, json_io::Names{AdsNetworkIDNames()});
    v("formats", formats);
  }

 private:
  std::map<AdsType, FormatUsage> formatMap_;
};
ZELKO_JSON(NetworkUsage)

struct AdTypeConfig {
  std::string placement;
  int32_t value = 0;

  template <class V>
  void Fields(V& v) {
    v("placement", placement);
    v("value", value);
  }
};
ZELKO_JSON(AdTypeConfig)

struct AdsActiveConfig {
  nlohmann::json adsNetwork;  // any object

  template <class V>
  void Fields(V& v) {
    v("adsNetwork", adsNetwork);
  }
};
ZELKO_JSON(AdsActiveConfig)

struct AdsPlatformConfig {
  std::vector<AdsFormatConfig> formats;
  std::vector<NetworkUsage> usages;

  // The first format of that type, or none.
  const AdsFormatConfig* FindAdsFormat(AdsType type) const;

  template <class V>
  void Fields(V& v) {
    v("formats", formats);
    v("usages", usages);
  }
};
ZELKO_JSON(AdsPlatformConfig)

// Six floats in this order; made from (x, y, width, height) left and x are x, top and y are y.
struct AdsRect {
  float width = 0, height = 0, top = 0, left = 0, x = 0, y = 0;

  AdsRect() = default;
  AdsRect(float x_, float y_, float width_, float height_)
      : width(width_), height(height_), top(y_), left(x_), x(x_), y(y_) {}

  // "(x:10, y:20, width:300, height:250)"
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("width", width);
    v("height", height);
    v("top", top);
    v("left", left);
    v("x", x);
    v("y", y);
  }
};
ZELKO_JSON(AdsRect)

class AdsConfig {
 public:
  bool maxSDKDebug = false;
  float adsReloadInterval = 3;  // seconds before a failed load is tried again
  bool skipAds = true;          // the interstitial frequency cap is on
  float skipAdsDuration = 90;   // seconds of the cap
  bool simulateAdsTest = false;
  bool simulateShowFailed = false;
  bool simulateNoInterstitial = false;
  bool simulateNoRewardAds = false;
  bool simulateNoRewardInterAds = false;
  std::shared_ptr<NativeAdsConfig> nativeAds = std::make_shared<NativeAdsConfig>();
  std::vector<AdsNetworkConfig> networks;
  AdsPlatformConfig ios, android, web, huawei;

  // This Android build reads the android formats.
  const AdsPlatformConfig& AdsPlatform() const { return android; }
  // The first entry of that id, enabled or not; none when there is none.
  const AdsNetworkConfig* FindAdsNetwork(AdsNetworkID id) const;
  // Never none: a missing record reads as the defaults.
  const NativeAdsConfig& NativeAds() const;

  // Read leniently from the ThirdPartyConfig section: a bad value is logged and keeps its default.
  static std::shared_ptr<AdsConfig> FromJson(const nlohmann::json& section, const std::string& source);

  template <class V>
  void Fields(V& v) {
    v("maxSDKDebug", maxSDKDebug);
    v("adsReloadInterval", adsReloadInterval);
    v("skipAds", skipAds);
    v("skipAdsDuration", skipAdsDuration);
    v("simulateAdsTest", simulateAdsTest);
    v("simulateShowFailed", simulateShowFailed);
    v("simulateNoInterstitial", simulateNoInterstitial);
    v("simulateNoRewardAds", simulateNoRewardAds);
    v("simulateNoRewardInterAds", simulateNoRewardInterAds);
    v("nativeAds", nativeAds, json_io::Nullable{});
    v("networks", networks);
    v("ios", ios);
    v("android", android);
    v("web", web);
    v("huawei", huawei);
  }
};
ZELKO_JSON(AdsConfig)

}  // namespace zelko::ads
