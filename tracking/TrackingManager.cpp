#include "tracking/TrackingManager.h"

#include "platform/Application.h"

namespace zelko::tracking {
namespace {
std::vector<TrackingManager::Event>& Tracked() {
  static auto* events = [] {
    auto* list = new std::vector<TrackingManager::Event>();
    platform::Application::AddResetHook([list] { list->clear(); });
    return list;
  }();
  return *events;
}
}  // namespace

void TrackingManager::OnGameStart() {}

void TrackingManager::Init() {}
void TrackingManager::OnAuthRequired() { TrackEvent("auth_required"); }
void TrackingManager::OnAuthFailed() { TrackEvent("auth_failed"); }
void TrackingManager::OnAuthSuccess() { TrackEvent("auth_success"); }
void TrackingManager::OnUserLogin(const std::string&) {}

void TrackingManager::OnEnterView(const std::string& view) { TrackEvent("enter_view", {{"view", view}}); }

void TrackingManager::OnSpendCurrency(long long value, const std::string& currency, const std::string& itemName) {
  TrackEvent("spend_virtual_currency",
             {{"value", std::to_string(value)}, {"virtual_currency_name", currency}, {"item_name", itemName}});
}

void TrackingManager::OnEarnCurrency(long long value, const std::string& currency, const std::string& source) {
  TrackEvent("earn_virtual_currency",
             {{"value", std::to_string(value)}, {"virtual_currency_name", currency}, {"source", source}});
}

void TrackingManager::SendEvent(const TrackingEvent& trackingEvent) {
  TrackEvent(trackingEvent.name, trackingEvent.parameters);
}

void TrackingManager::TrackEvent(const std::string& name, std::map<std::string, std::string> parameters) {
  Tracked().push_back({name, std::move(parameters)});
}

const std::vector<TrackingManager::Event>& TrackingManager::TrackedEvents() { return Tracked(); }

}  // namespace zelko::tracking
