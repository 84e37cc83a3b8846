#pragma once
// The tracking settings, the "trackingConfig" section of ThirdPartyConfig: which vendors to create
// and which events go to chosen vendors instead of the default ones.
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"

namespace zelko::tracking {

class VendorConfig : public BaseData {
 public:
  // The vendor's class name inside zelko::tracking ("ZelkoVendor", "FirebaseTrackingVendor", ...).
  std::string className;
  // Only enabled entries are created.
  bool enabled = true;
  // A default vendor gets every event without a custom route, the user login and the quit.
  bool asDefault = true;

  VendorConfig() = default;
  explicit VendorConfig(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(VendorConfig)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("className", className);
    v("enabled", enabled);
    v("asDefault", asDefault);
  }
};
ZELKO_JSON(VendorConfig)

class EventConfig {
 public:
  std::string name;
  std::vector<int32_t> vendorIds;
  bool deletable = false;  // an editor flag

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("vendorIds", vendorIds);
    v("deletable", deletable);
  }
};
ZELKO_JSON(EventConfig)

class TrackingConfig {
 public:
  bool debugLog = false;
  std::string appFlyerKey;
  std::string iosAdjustKey;
  std::string androidAdjustKey;
  std::string huaweiAdjustKey;
  std::vector<VendorConfig> vendors;
  std::vector<EventConfig> customEvents;

  // The section of ThirdPartyConfig, read leniently: a bad value is logged and keeps its default.
  static TrackingConfig FromThirdPartyConfig();

  template <class V>
  void Fields(V& v) {
    v("debugLog", debugLog);
    v("appFlyerKey", appFlyerKey);
    v("iosAdjustKey", iosAdjustKey);
    v("androidAdjustKey", androidAdjustKey);
    v("huaweiAdjustKey", huaweiAdjustKey);
    v("vendors", vendors);
    v("customEvents", customEvents);
  }
};
ZELKO_JSON(TrackingConfig)

}  // namespace zelko::tracking
