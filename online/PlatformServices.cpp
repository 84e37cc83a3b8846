/*
 * Carries small requests to the device's URL opener, the app's Java class and the game service.
 * Failures travel differently: those of the version code reach the caller, while the country
 * lookup turns exceptions into an empty result.
 */
#include "online/PlatformServices.h"

#include "online/GameServiceAPI.h"
#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/Log.h"

std::string ApplicationExt::StoreUrl(const std::string& identifier) {
  return "market://details?id=" + platform::Http::EscapeURL(identifier);
}

void ApplicationExt::OpenStore(const std::string& identifier) {
  platform::Device::OpenURL(StoreUrl(identifier.empty() ? platform::Application::identifier : identifier));
}

void ApplicationExt::OpenStoreReview() { OpenStore(platform::Application::identifier); }

namespace zelko {

int32_t BundleVersion::GetVersionCode() {
  // Kept for the process, as the class handle of the Java bridge is.
  static std::unique_ptr<platform::AndroidJavaClass> javaClass;
  // Should opening the class throw, the pointer stays empty and the next call tries again.
  if (!javaClass) javaClass = std::make_unique<platform::AndroidJavaClass>(kJavaClass);
  return javaClass->CallStatic<int32_t>("GetVersionCode");
}

platform::Task<std::optional<GeoCountry>> ApplicationHelper::GetGeoCountry() {
  try {
    // Awaited inside the try, so that an exception raised while the request runs is caught here
    // too.
    co_return co_await GameServiceAPI::Get<GeoCountry>("/get/geo");
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
  }
  co_return std::nullopt;
}

void LinkUrl::Open() const { platform::Device::OpenURL(url); }

}  // namespace zelko
