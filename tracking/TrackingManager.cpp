/*
 * Creates the configured vendors and passes each event to those that should receive it. Init must
 * run first: it stores the settings, creates the vendors, builds the default list and the routes
 * by name hash, and only then starts the vendors. Until the manager is initialized, events and
 * logins are dropped, not queued. An event with a custom route goes to that route's vendors
 * instead of the defaults. The static level state serves the senders and plays no part in routing.
 */
#include "tracking/TrackingManager.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/analytics/EngineAnalytics.h"

namespace zelko::tracking {

int32_t TrackingManager::Level = 1;
std::string TrackingManager::LevelMode = "Normal";
float TrackingManager::LevelStartTime = 0;

namespace {
// Static variables can outlive an application reset, so the hook puts back the same starting
// values as the definitions above; the two sets must be changed together.
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] {
    TrackingManager::Level = 1;
    TrackingManager::LevelMode = "Normal";
    TrackingManager::LevelStartTime = 0;
  });
  return true;
}();
}  // namespace

void TrackingManager::Init() {
  if (auto* manager = Ins()) manager->Init(TrackingConfig::FromThirdPartyConfig());
}

void TrackingManager::Init(TrackingConfig config) {
  if (trackingConfig_) {
    platform::Log::Warning("TrackingManager: tracking has already started");
    return;
  }
  // Stored before the vendors start because OnEvent drops everything while it is empty; it is also
  // what marks a second Init as a repeat.
  trackingConfig_ = std::move(config);
  for (const VendorConfig& entry : trackingConfig_->vendors) {
    if (!entry.enabled) continue;
    auto vendor = TrackingVendor::Create(entry.className);
    if (!vendor) continue;
    vendor->id = entry.id;
    vendors_.push_back(vendor);
    if (entry.asDefault) defaults_.push_back(vendor);
  }
  for (const EventConfig& custom : trackingConfig_->customEvents) {
    // The entry is made even if no id matches a created vendor. If a custom event names only
    // vendor 7 and 7 is disabled, the list stays empty and the event reaches nobody, not even the
    // defaults.
    Vendors& routed = customVendors_[NameHash(custom.name)];
    for (const auto& vendor : vendors_)
      if (std::find(custom.vendorIds.begin(), custom.vendorIds.end(), vendor->id) != custom.vendorIds.end())
        routed.push_back(vendor);
  }
  // A copy: a vendor's start-up may send events.
  const Vendors created = vendors_;
  for (const auto& vendor : created) vendor->Init();
  // Routing does not depend on the outcome of this task, so events still reach the vendors if the
  // engine's analytics fail to start.
  StartCoroutine([this]() { return InitAnalytics(); });
}

platform::Task<void> TrackingManager::InitAnalytics() {
  using platform::analytics::EngineAnalytics;
  try {
    try {
      co_await EngineAnalytics::InitializeServices();
      co_await EngineAnalytics::CheckForRequiredConsents();
    } catch (const platform::analytics::ConsentCheckException&) {
      // Analytics goes on without the consent answer.
    }
  } catch (const std::exception& e) {
    platform::Log::Warning(std::string("TrackingManager: the engine's analytics did not start: ") + e.what());
    co_return;
  }
  EngineAnalytics::CustomData("package_name", {{"package_name", platform::Application::identifier}});
  EngineAnalytics::Flush();
}

TrackingManager* TrackingManager::Started() {
  // Before start-up there is nothing to route to, so no manager is made just to drop an event.
  TrackingManager* manager = instance.get();
  return manager && manager->Initialized() ? manager : nullptr;
}

void TrackingManager::SendEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  if (!trackingEvent) return;
  if (auto* manager = Started()) manager->OnEvent(trackingEvent);
}

void TrackingManager::SendEvent(const std::string& eventName) { SendEvent(TrackingEvent::Create(eventName)); }

void TrackingManager::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  if (!trackingConfig_) return;
  if (trackingConfig_->debugLog) platform::Log::Info("ONEVENT " + trackingEvent->ToLogString());
  auto custom = customVendors_.find(trackingEvent->NameCode());
  // A copy: a vendor may send further events while it handles this one.
  const Vendors targets = custom != customVendors_.end() ? custom->second : defaults_;
  for (const auto& vendor : targets) vendor->OnEvent(trackingEvent);
}

void TrackingManager::OnUserLogin(const std::string& authId) {
  auto* manager = Started();
  if (!manager) return;
  const Vendors targets = manager->defaults_;
  for (const auto& vendor : targets) vendor->OnUserLogin(authId);
}

void TrackingManager::OnApplicationQuit() {
  // Needs no start-up check: before Init the list is empty and the loop does nothing.
  const Vendors targets = defaults_;
  for (const auto& vendor : targets) vendor->OnApplicationQuit();
}

}  // namespace zelko::tracking
