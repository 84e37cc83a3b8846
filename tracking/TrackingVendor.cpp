/*
 * Creates a vendor by class name through the class registry; an object that is not a
 * TrackingVendor is dropped with an error and gives null.
 */
#include "tracking/TrackingVendor.h"

#include "platform/Log.h"

namespace zelko::tracking {

std::shared_ptr<TrackingVendor> TrackingVendor::Create(const std::string& className) {
  auto object = platform::ClassRegistry::Create(kModule, kNamespace + className);
  if (!object) return nullptr;
  auto vendor = std::dynamic_pointer_cast<TrackingVendor>(object);
  if (!vendor) platform::Log::Error("TrackingManager: \"" + className + "\" is not a tracking vendor");
  return vendor;
}

}  // namespace zelko::tracking
