#pragma once
// Settings of the outside services, "GameAssets/ThirdPartyConfig": tracking, ads, local
// notifications, Firebase links, and which service kits a build compiles in.
#include <string>

#include <nlohmann/json.hpp>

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
};

struct FirbaseConfig {
  // Invite links are dynamicLinkDomain + "/?inviteby=" + the user id.
  std::string dynamicLinkDomain;
  // The URI prefix under which short links are created.
  std::string dynamicLinkPrefix;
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
};

void from_json(const nlohmann::json& json, ThirdPartyConfig& config);

}  // namespace zelko
