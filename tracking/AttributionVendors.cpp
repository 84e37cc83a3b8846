/*
 * Translates events into AppsFlyer's vocabulary and sends them. The constructor fills two tables,
 * one for event names and one for parameter keys; OnEvent looks up both and falls back to the
 * original text, so an unmapped event still goes out.
 */
#include "tracking/AttributionVendors.h"

#include "tracking/AppsFlyerTracking.h"
#include "tracking/TrackingConstants.h"

namespace zelko::tracking {

ZELKO_TRACKING_VENDOR(AppFlyerTrackingVendor)
ZELKO_TRACKING_VENDOR(AdjustTrackingVendor)

AppFlyerTrackingVendor::AppFlyerTrackingVendor() {
  using C = TrackingConstants;
  // Tables are keyed by NameHash, so lookups must hash the same way. They compare hashes only: a
  // name whose hash equals a registered one takes its mapping.
  eventNameMap_[NameHash(C::kInAppPurchase)] = "af_purchase";
  eventNameMap_[NameHash(C::kTutorialComplete)] = "af_tutorial_completion";
  // These nine keys only gain the "af_" prefix; a key not listed here is sent as it is.
  for (const char* key : {C::kRevenue, C::kCurrency, C::kQuantity, C::kContentId, C::kOrderId, C::kReceiptId,
                          C::kSuccess, C::kTutorialId, C::kContent})
    keyMap_[NameHash(key)] = std::string("af_") + key;
}

void AppFlyerTrackingVendor::Init() { AppsFlyerTracking::Init(); }

std::string AppFlyerTrackingVendor::GetMappingEvent(const std::string& name) const {
  auto it = eventNameMap_.find(NameHash(name));
  return it == eventNameMap_.end() ? name : it->second;
}

std::string AppFlyerTrackingVendor::GetMappingKey(const std::string& key) const {
  auto it = keyMap_.find(NameHash(key));
  return it == keyMap_.end() ? key : it->second;
}

platform::analytics::TextParams AppFlyerTrackingVendor::ConvertToParams(const TrackingContents& contents) const {
  // Collected in a map first, because appending straight to the output would send two entries when
  // two keys map to one name.
  OrderedMap<std::string, std::string> mapped;
  for (const auto& [key, value] : contents) {
    // An absent value (an ads event's network or placement) has nothing to send.
    if (value.IsAbsent()) continue;
    mapped[GetMappingKey(key)] = value.Text();
  }
  platform::analytics::TextParams out;
  for (const auto& [key, value] : mapped) out.emplace_back(key, value);
  return out;
}

void AppFlyerTrackingVendor::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  platform::analytics::AppsFlyer::sendEvent(GetMappingEvent(trackingEvent->Name()),
                                            ConvertToParams(trackingEvent->contents()));
}

void AppFlyerTrackingVendor::OnUserLogin(const std::string&) {
  // The login name skips the mapping and is sent without parameters; the user's id is not passed
  // on.
  platform::analytics::AppsFlyer::sendEvent(TrackingConstants::kUserLogin, {});
}

}  // namespace zelko::tracking
