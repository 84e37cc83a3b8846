#include "core/config/ThirdPartyConfig.h"

#include "core/config/ConfigReader.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {
namespace {
const platform::AssetTypeRegistrar<ThirdPartyConfig> registrar("ThirdPartyConfig");

void ReadSymbols(ConfigReader& parent, const char* field, SymbolDefined& s) {
  if (!parent.Has(field)) return;
  ConfigReader r(parent.Raw(field), parent.file(), field);
  if (!r.IsObject()) return;
  r.Read("useGoogleMobileAds", s.useGoogleMobileAds);
  r.Read("useIronSrcAds", s.useIronSrcAds);
  r.Read("useEngineVendorAds", s.useEngineVendorAds);
  r.Read("useNativeAdmob", s.useNativeAdmob);
  r.Read("useAppFlyer", s.useAppFlyer);
  r.Read("useAdjust", s.useAdjust);
  r.Read("useMaxSDK", s.useMaxSDK);
  r.Read("useFacebookSDK", s.useFacebookSDK);
  r.Read("useFBInstant", s.useFBInstant);
  r.Read("useFBInstantAds", s.useFBInstantAds);
  r.Read("useAmazonSDK", s.useAmazonSDK);
  r.Read("isUseAmazonMediation", s.isUseAmazonMediation);
}

void ReadSection(ConfigReader& r, const char* field, nlohmann::json& out) {
  if (!r.Has(field)) return;
  const auto& v = r.Raw(field);
  if (v.is_object()) out = v;
  else r.Fail(field, "must be a JSON object");
}
}  // namespace

ThirdPartyConfig* ThirdPartyConfig::Ins() {
  if (auto* loaded = SingletonScriptObject<ThirdPartyConfig>::Ins()) return loaded;
  platform::Log::Error(std::string(kAssetFile) + ": missing or unreadable; the outside services get empty settings");
  instance = std::make_shared<ThirdPartyConfig>();
  return instance.get();
}

void from_json(const nlohmann::json& json, ThirdPartyConfig& c) {
  ConfigReader r(json, ThirdPartyConfig::kAssetFile);
  if (!r.IsObject()) return;
  ReadSymbols(r, "mobileDefine", c.mobileDefine);
  ReadSymbols(r, "webGLDefine", c.webGLDefine);
  ReadSection(r, "trackingConfig", c.trackingConfig);
  ReadSection(r, "adsConfig", c.adsConfig);
  ReadSection(r, "pushNotiConfig", c.pushNotiConfig);
  if (r.Has("firbaseConfig")) {
    ConfigReader f(r.Raw("firbaseConfig"), r.file(), "firbaseConfig");
    if (f.IsObject()) {
      f.Read("dynamicLinkDomain", c.firbaseConfig.dynamicLinkDomain);
      f.Read("dynamicLinkPrefix", c.firbaseConfig.dynamicLinkPrefix);
    }
  }
}

}  // namespace zelko
