#pragma once
// Settings of the outside services, "GameAssets/ThirdPartyConfig": tracking, ads, local
// notifications, Firebase links, and which service kits a build compiles in.
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/Record.h"
#include "core/util/Singleton.h"

namespace zelko {

// Which optional service kits a build compiles in; editor tooling reads it, nothing at run time.
struct SymbolDefined {
  bool useGoogleMobileAds = false;
  bool useIronSrcAds = false;
  bool useEngineVendorAds = false;
  bool useNativeAdmob = false;
  bool useAppFlyer = false;
  bool useAdjust = false;
  bool useMaxSDK = false;
  bool useFacebookSDK = false;
  bool useFBInstant = false;
  bool useFBInstantAds = false;
  bool useAmazonSDK = false;
  bool isUseAmazonMediation = false;

  template <class V>
  void Fields(V& v) {
    v("useGoogleMobileAds", useGoogleMobileAds);
    v("useIronSrcAds", useIronSrcAds);
    v("useEngineVendorAds", useEngineVendorAds);
    v("useNativeAdmob", useNativeAdmob);
    v("useAppFlyer", useAppFlyer);
    v("useAdjust", useAdjust);
    v("useMaxSDK", useMaxSDK);
    v("useFacebookSDK", useFacebookSDK);
    v("useFBInstant", useFBInstant);
    v("useFBInstantAds", useFBInstantAds);
    v("useAmazonSDK", useAmazonSDK);
    v("isUseAmazonMediation", isUseAmazonMediation);
  }
};

struct FirbaseConfig {
  // Invite links are dynamicLinkDomain + "/?inviteby=" + the user id.
  std::string dynamicLinkDomain;
  // The URI prefix under which short links are created.
  std::string dynamicLinkPrefix;

  template <class V>
  void Fields(V& v) {
    v("dynamicLinkDomain", dynamicLinkDomain);
    v("dynamicLinkPrefix", dynamicLinkPrefix);
  }
};

class ThirdPartyConfig : public SingletonScriptObject<ThirdPartyConfig> {
 public:
  static constexpr const char* kAssetFile = "GameAssets/ThirdPartyConfig.json";

  SymbolDefined mobileDefine;
  SymbolDefined webGLDefine;
  // The tracking, ads and notification sections are kept as authored until their services read
  // them into their own records.
  nlohmann::json trackingConfig = nlohmann::json::object();
  nlohmann::json adsConfig = nlohmann::json::object();
  nlohmann::json pushNotiConfig = nlohmann::json::object();
  FirbaseConfig firbaseConfig;

  // Never none: a missing or unreadable asset is logged and stands as empty settings.
  static ThirdPartyConfig* Ins();

  template <class V>
  void Fields(V& v) {
    v("mobileDefine", mobileDefine);
    v("webGLDefine", webGLDefine);
    v("trackingConfig", trackingConfig, json_io::AnyObject{});
    v("adsConfig", adsConfig, json_io::AnyObject{});
    v("pushNotiConfig", pushNotiConfig, json_io::AnyObject{});
    v("firbaseConfig", firbaseConfig);
  }
};

// Never throws: every problem is logged with the file and the field.
void from_json(const nlohmann::json& json, ThirdPartyConfig& config);

}  // namespace zelko
