#pragma once
// The vendor of the makers' own collector: form posts of the app's opening and closing, the user's
// login and every event routed to it, each ending with "gameId" and "userID". It keeps the
// collector's user id in the player preferences, shortens ad and purchase events to "adEvent" and
// "iapEvent", and reports the day's average open time per launch when the app quits.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "online/JsonMapper.h"
#include "online/WebRequestBuilder.h"
#include "platform/Task.h"
#include "tracking/TrackingVendor.h"

namespace zelko::tracking {

// The collector's answer to the app-open post.
struct OpenAddReturn {
  std::string message;
  std::string userID;
  ZELKO_JSON_FIELDS(OpenAddReturn, message, userID)
};

class ZelkoVendor : public TrackingVendor {
 public:
  static constexpr const char* openApp = "openApp/";
  static constexpr const char* userLogin = "userLogin/";
  static constexpr const char* closeApp = "closeApp/";
  static constexpr const char* kAdEvent = "adEvent";
  static constexpr const char* kAdType = "adType";
  static constexpr const char* kAdStatus = "adStatus";
  static constexpr const char* kShow = "show";
  static constexpr const char* kNoFill = "nofill";
  static constexpr const char* kIntersial = "intersial";
  static constexpr const char* kReward = "reward";
  static constexpr const char* kBanner = "banner";
  static constexpr const char* kNative = "native";
  static constexpr const char* kNO_FILL = "no_fill";
  static constexpr const char* kIAPEvent = "iapEvent";
  static constexpr const char* kProductId = "productID";
  static constexpr const char* kIAPStatus = "iapStatus";

  // Player preferences.
  static constexpr const char* kUserIdKey = "trackingUserId";
  static constexpr const char* kDateKey = "trackingDate";
  static constexpr const char* kLastSessionTimeKey = "trackingLastSessionTime";
  static constexpr const char* kPlayInDateCountKey = "trackingPlayInDateCount";
  // "trackingDate" before any date was stored.
  static constexpr const char* kNoDate = "9999";

  // The collector's address is the configured tracking server + "/tracking/".
  ZelkoVendor();

  void Init() override;
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) override;
  void OnUserLogin(const std::string& authId) override;
  void OnApplicationQuit() override { SendAppClose(); }

  platform::Task<void> SendAppOpen();
  void SendAppClose();
  // The post's own fields in their order, then the default fields; an own field wins over a default
  // one of the same key (logged as a warning).
  WebFields CreateParams(const TrackingContents& customParams) const;
  std::shared_ptr<TrackingEvent> ConvertToAdsEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) const;
  std::string GetRequestUrl(const std::string& eventName) const { return url_ + eventName; }

  const std::string& url() const { return url_; }
  const std::string& userId() const { return userId_; }
  const TrackingContents& defaultParams() const { return defaultParams_; }
  float lastSessionTime() const { return lastSessionTime_; }
  int32_t playInDateCount() const { return playInDateCount_; }

 private:
  // Sent without waiting: a failure is logged and the post dropped.
  void Post(const std::string& path, const TrackingContents& fields) const;

  TrackingContents defaultParams_;
  std::map<std::string, std::string> adTypes_;
  std::map<std::string, std::string> iapStatuses_;
  std::string userId_;
  float initTimePoint_ = 0;
  float lastSessionTime_ = 0;
  int32_t playInDateCount_ = 0;
  std::string url_;
};

}  // namespace zelko::tracking
