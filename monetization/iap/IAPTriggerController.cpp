/*
 * Counts game actions towards triggers and offers a package when the player enters the location of
 * a ready one. Init files each trigger's state under its actions, OnUserAction moves states that
 * have counted enough to their location's list, and OnEnterLocation tests conditions, picks a
 * package, tells the listeners and starts the count again. The lists share the same state objects,
 * so a count changed through one is seen through the others. CoreHandler drives all this through
 * the functions installed at the end, and until Init has run no action matches a trigger.
 */
#include "monetization/iap/IAPTriggerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/util/DictionaryExt.h"
#include "core/util/ListExt.h"
#include "player/CoreHandler.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"

namespace zelko {

void IAPTriggerListener::OnEnable() {
  // Ins() is used here and Existing() in OnDisable: enabling a screen may bring the controller
  // into being, but disabling one at quit must not.
  if (auto* controller = IAPTriggerController::Ins()) controller->RegisterListener(this);
}

void IAPTriggerListener::OnDisable() {
  if (auto* controller = IAPTriggerController::Existing()) controller->UnregisterListener(this);
}

void IAPTriggerController::Init() {
  // The three containers hold the same states and are emptied together, so a repeated Init
  // restarts every count. Registered listeners stay.
  actionTriggerDatas.clear();
  activableTriggers.clear();
  triggerDatas.clear();
  auto* asset = IAPPackageAsset::Ins();
  if (!asset) return;
  for (const auto& trigger : asset->triggers) {
    if (!trigger) continue;
    auto data = std::make_shared<IAPTriggerData>(trigger);
    triggerDatas.push_back(data);
    for (const auto& action : trigger->actions) {
      // An action named twice by one trigger is filed twice: designers weigh an action that way.
      DictionaryExt::GetOrCreate(actionTriggerDatas, action.id).push_back(data);
    }
  }
}

void IAPTriggerController::OnUserAction(const ActionData& action, long) {
  const auto it = actionTriggerDatas.find(action.id);
  if (it == actionTriggerDatas.end()) return;
  for (const auto& data : it->second) {
    // A trigger filed twice under this action gains 2 here: with frequences 4 it is ready after
    // two actions.
    ++data->progress;
    // Also false once the trigger has fired sessionEvent times; its progress then still grows, but
    // it does not become ready again in this run.
    if (!data->Activable()) continue;
    auto& ready = DictionaryExt::GetOrCreate(activableTriggers, data->Trigger->locationId);
    // A ready trigger goes on counting, so without this test each further action would list it
    // again.
    if (std::find(ready.begin(), ready.end(), data) == ready.end()) ready.push_back(data);
  }
}

void IAPTriggerController::OnEnterLocation(const LocationId& location) {
  const auto it = activableTriggers.find(location.id);
  if (it == activableTriggers.end()) return;
  // A copy, because firing removes entries from the live list and a listener may change it too
  // while this loop runs.
  const auto ready = it->second;
  for (const auto& data : ready) {
    // A listener that entered a location itself may have fired this one already.
    const auto& current = activableTriggers[location.id];
    if (std::find(current.begin(), current.end(), data) == current.end()) continue;
    const IAPTrigger& trigger = *data->Trigger;
    // A trigger whose conditions fail stays ready with its progress kept, and is tried again at
    // the next entry. The same goes for one left without packages below.
    if (!SatifyUserTargeted(trigger)) continue;
    // There is no fallback: when targeted contents exist but none matches the player, the list is
    // empty and the untargeted packages are not offered instead.
    auto ids = trigger.userTargeted && !trigger.targetedContents.empty() ? FindPackageIdsByUserTargeted(trigger)
                                                                         : trigger.nonTargetedPackageIds;
    // A blank entry of the design data is never offered.
    std::erase(ids, nullptr);
    if (ids.empty()) continue;
    // Picked once per firing, so all listeners are told the same package.
    const auto id = ListExt::Random(ids);
    // A listener may leave (or go) while others are told: only those still registered hear it.
    const auto copy = listeners;
    for (auto* listener : copy)
      if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) listener->OnIAPTrigger(id);
    data->progress = 0;
    ++data->eventCount;
    // Looked up again because a listener may have changed the map in the meantime; an Init, for
    // one, empties it.
    auto& live = activableTriggers[location.id];
    std::erase(live, data);
  }
}

// Returns a copy, which stays valid while triggers fire and leave the live list.
std::vector<IAPTriggerController::DataPtr> IAPTriggerController::ActivableTriggers(int32_t locationId) const {
  const auto it = activableTriggers.find(locationId);
  return it == activableTriggers.end() ? std::vector<DataPtr>{} : it->second;
}

void IAPTriggerController::RegisterListener(IAPTriggerListener* listener) {
  // The pointer is not owned. A listener has to unregister before it is destroyed, which
  // IAPTriggerListener does when disabled.
  if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(listener);
}

void IAPTriggerController::UnregisterListener(IAPTriggerListener* listener) { std::erase(listeners, listener); }

bool IAPTriggerController::SatifyUserTargeted(const IAPTrigger& trigger) {
  // A trigger without conditions suits every player. Returning here matters for the any_of below,
  // which is false for an empty list.
  if (trigger.conditions.empty()) return true;
  if (trigger.triggerType == TriggerType::AllConditionsMatched)
    return std::all_of(trigger.conditions.begin(), trigger.conditions.end(), &IsSatify);
  return std::any_of(trigger.conditions.begin(), trigger.conditions.end(), &IsSatify);
}

bool IAPTriggerController::IsSatify(const IAPTriggerCondition& condition) {
  switch (condition.scope) {
    case IAPTriggerCondition::Scope::UserStat:
      return condition.Compare(UserData::Stat(condition.contentId).AsInt());
    case IAPTriggerCondition::Scope::UserCurrency: {
      // A currency the player does not have never holds.
      const auto currency = UserCurrency::Get(condition.contentId);
      if (!currency) return false;
      // Truncated toward zero; a balance beyond the 32-bit range counts as its bound.
      const double raw = currency->Value();
      // 12.9 counts as 12, -0.5 as 0 and NaN as 0. A balance of 5000000000 is held at 2147483647,
      // since converting a double outside the int32 range is undefined behaviour.
      const double value = std::isnan(raw) ? 0.0 : std::trunc(raw);
      const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                        static_cast<double>(std::numeric_limits<int32_t>::max()));
      return condition.Compare(static_cast<int32_t>(clamped));
    }
  }
  // A scope not handled above never holds.
  return false;
}

std::vector<std::shared_ptr<IAPPackageId>> IAPTriggerController::FindPackageIdsByUserTargeted(const IAPTrigger& trigger) {
  // The order of the design data decides: the first match wins. A content without stat tests
  // always matches, so those listed after it are never reached.
  for (const auto& content : trigger.targetedContents) {
    if (!content) continue;
    const bool holds = std::all_of(content->userStats.begin(), content->userStats.end(), [](const ComparableValueInt& s) {
      return s.Compare(UserData::Stat(s.contentId).AsInt());
    });
    if (holds) return content->contents;
  }
  return {};
}

void IAPTriggerController::OnDestroy() {
  // Drops the raw listener pointers before the base class takes the controller down.
  listeners.clear();
  SingletonMono::OnDestroy();
}

namespace {
// Runs during static initialization and fills CoreHandler's service functions. Only initTriggers
// may create the controller; actions and location changes that arrive while none exists are
// dropped.
const bool kInstalled = [] {
  auto& services = CoreHandler::services();
  services.initTriggers = [] {
    if (auto* controller = IAPTriggerController::Ins()) controller->Init();
  };
  services.onUserAction = [](const ActionData& action, long value) {
    if (auto* controller = IAPTriggerController::Existing()) controller->OnUserAction(action, value);
  };
  services.onEnterLocation = [](const LocationId& location) {
    if (auto* controller = IAPTriggerController::Existing()) controller->OnEnterLocation(location);
  };
  return true;
}();
}  // namespace

}  // namespace zelko
