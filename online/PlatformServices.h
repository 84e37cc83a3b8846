#pragma once
// Store pages, the app's version code, the player's country and configured links: small static
// helpers over the device's services and the app's own Java class.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/JsonMapper.h"
#include "platform/Device.h"
#include "platform/Task.h"

// The app's page in the Google Play store, opened with the device's URL opener.
struct ApplicationExt {
  // An empty identifier means this app's own package.
  static void OpenStore(const std::string& identifier = {});
  static void OpenStoreReview();
  // "market://details?id=<identifier>".
  static std::string StoreUrl(const std::string& identifier);
};

namespace zelko {

class BundleVersion {
 public:
  static constexpr const char* kJavaClass = "com.zerori.AndroidNative";
  // The version code from the app's Java class (its handle is opened once and kept). Java failures
  // reach the caller.
  static int32_t Code() { return GetVersionCode(); }
  static int32_t GetVersionCode();
};

// The game service's answer to "/get/geo".
struct GeoCountry {
  std::vector<int32_t> range;
  std::string country;
  ZELKO_JSON_FIELDS(GeoCountry, range, country)
};

class ApplicationHelper {
 public:
  // None (and an error in the log) when the service cannot be reached or answers badly.
  static platform::Task<std::optional<GeoCountry>> GetGeoCountry();
};

// A web address authored with the object that opens it (a link button).
struct LinkUrl {
  std::string url;

  LinkUrl() = default;
  explicit LinkUrl(std::string address) : url(std::move(address)) {}
  void Open() const;

  ZELKO_JSON_FIELDS(LinkUrl, url)
};

}  // namespace zelko
