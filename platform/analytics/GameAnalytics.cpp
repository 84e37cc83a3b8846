/*
 * Records GameAnalytics calls in one shared log, each as a Call whose kind tells which of the
 * other fields were set; the rest keep their Undefined or empty defaults.
 */
#include "platform/analytics/GameAnalytics.h"

namespace platform::analytics {

SentLog<GameAnalytics::Call>& GameAnalytics::Sent() {
  // Never deleted, so the returned reference stays valid until the process ends, static
  // destruction included.
  static auto* log = new SentLog<Call>();
  return *log;
}

void GameAnalytics::Initialize() {
  Call call;
  call.kind = Kind::Initialize;
  Sent().Add(std::move(call)); }

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression) {
  Call call;
  call.kind = Kind::Progression;
  call.status = status;
  call.progression = progression;
  Sent().Add(std::move(call));
}

void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                               const std::string& placement) {
  Call call;
  call.kind = Kind::Ad;
  call.action = action;
  call.type = type;
  call.adSdkName = adSdkName;
  call.placement = placement;
  Sent().Add(std::move(call));
}

void GameAnalytics::SubscribeMaxImpressions() {
  Call call;
  call.kind = Kind::SubscribeMaxImpressions;
  Sent().Add(std::move(call)); }

}  // namespace platform::analytics
