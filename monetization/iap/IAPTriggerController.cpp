#include "monetization/iap/IAPTriggerController.h"

#include "platform/Application.h"
#include "player/CoreHandler.h"

namespace zelko {

namespace {
using RecordPtr = IAPTriggerController::RecordPtr;

std::vector<RecordPtr>& records() {
  static std::vector<RecordPtr> list;
  return list;
}

std::unordered_map<int32_t, std::vector<RecordPtr>>& listeners() {
  static std::unordered_map<int32_t, std::vector<RecordPtr>> map;
  return map;
}
}  // namespace

const std::vector<IAPTriggerController::RecordPtr>& IAPTriggerController::Records() { return records(); }

void IAPTriggerController::Init() {
  records().clear();
  listeners().clear();
  auto* asset = IAPPackageAsset::Ins();
  if (!asset) return;
  for (const auto& trigger : asset->triggers) {
    if (!trigger) continue;
    auto record = std::make_shared<TriggerRecord>();
    record->trigger = trigger;
    records().push_back(record);
    for (const auto& action : trigger->actions) {
      auto& list = listeners()[action.id];
      // A trigger naming one action twice still counts it once.
      if (list.empty() || list.back() != record) list.push_back(record);
    }
  }
}

void IAPTriggerController::OnUserAction(const ActionData& action, long) {
  const auto it = listeners().find(action.id);
  if (it == listeners().end()) return;
  for (const auto& record : it->second) {
    ++record->count;
    if (record->count >= record->trigger->frequences && record->shown < record->trigger->sessionEvent)
      record->active = true;
  }
}

void IAPTriggerController::OnEnterLocation(const LocationId&) {}

namespace {
const bool kInstalled = [] {
  auto& services = CoreHandler::services();
  services.initTriggers = &IAPTriggerController::Init;
  services.onUserAction = &IAPTriggerController::OnUserAction;
  services.onEnterLocation = &IAPTriggerController::OnEnterLocation;
  platform::Application::AddResetHook([] {
    records().clear();
    listeners().clear();
  });
  return true;
}();
}  // namespace

}  // namespace zelko
