#pragma once
// The base of every analytics vendor. The manager creates vendors by class name from the tracking
// settings: each vendor class registers itself with ZELKO_TRACKING_VENDOR.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Object.h"
#include "tracking/TrackingEvent.h"

namespace zelko::tracking {

class TrackingVendor : public platform::Object {
 public:
  // The id of the VendorConfig entry that created it.
  int32_t id = 0;

  virtual void Init() = 0;
  virtual void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) = 0;
  virtual void OnApplicationQuit() {}
  virtual void OnUserLogin(const std::string& authId) {}

  // The vendor class "zelko.tracking." + className, new; none (one error line) when there is none.
  static std::shared_ptr<TrackingVendor> Create(const std::string& className);

  static constexpr const char* kModule = "zelko";
  static constexpr const char* kNamespace = "zelko.tracking.";
};

}  // namespace zelko::tracking

// In the vendor's .cpp, inside namespace zelko::tracking.
#define ZELKO_TRACKING_VENDOR(Type) \
  static const ::platform::ClassRegistrar<Type> kRegistered##Type(TrackingVendor::kModule, "zelko.tracking." #Type);
