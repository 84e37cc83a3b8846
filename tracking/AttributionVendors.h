#pragma once
// The attribution vendors: AppsFlyer, which gets every event routed to it under AppsFlyer's
// predefined names where it has them, and Adjust, which the settings may name and which does nothing.
#include <string>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/analytics/AppsFlyer.h"
#include "tracking/TrackingVendor.h"

namespace zelko::tracking {

class AppFlyerTrackingVendor : public TrackingVendor {
 public:
  AppFlyerTrackingVendor();

  void Init() override;
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) override;
  void OnUserLogin(const std::string& authId) override;

  // The mapped text, or the argument itself.
  std::string GetMappingEvent(const std::string& name) const;
  std::string GetMappingKey(const std::string& key) const;
  // Keys mapped, values as their default text; two keys that map alike keep the later value in place.
  platform::analytics::TextParams ConvertToParams(const TrackingContents& contents) const;

 private:
  std::unordered_map<int32_t, std::string> eventNameMap_;
  std::unordered_map<int32_t, std::string> keyMap_;
};

class AdjustTracking : public platform::Component {
 public:
  static void Init() {}
};

class AdjustTrackingVendor : public TrackingVendor {
 public:
  void Init() override { AdjustTracking::Init(); }
  void OnEvent(const std::shared_ptr<TrackingEvent>&) override {}
};

}  // namespace zelko::tracking
