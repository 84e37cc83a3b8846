#pragma once
// The local GameAnalytics: initialisation, progression and ad events, and the subscription to
// AppLovin MAX impression-level revenue, recorded for tests. The enumerations carry the service's
// own values.
#include <string>

#include "platform/analytics/AnalyticsLog.h"

namespace platform::analytics {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4 };
enum class GAAdType {
  Undefined = 0,
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6,
};

class GameAnalytics {
 public:
  enum class Kind { Initialize, Progression, Ad, SubscribeMaxImpressions };
  struct Call {
    Kind kind{};
    GAProgressionStatus status = GAProgressionStatus::Undefined;
    std::string progression;
    GAAdAction action = GAAdAction::Undefined;
    GAAdType type = GAAdType::Undefined;
    std::string adSdkName;
    std::string placement;
  };

  static void Initialize();
  static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression);
  static void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName, const std::string& placement);
  static void SubscribeMaxImpressions();

  static SentLog<Call>& Sent();
};

}  // namespace platform::analytics
