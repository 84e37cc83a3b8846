#pragma once
// The game's local reminder notifications. While the app is in front none is scheduled; whenever it
// loses focus or quits a fresh plan is scheduled: two a day at fixed clock hours, each with a text
// drawn at random from the configured list (ThirdPartyConfig's "pushNotiConfig").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "core/util/Singleton.h"
#include "platform/DateTime.h"
#include "platform/LocalNotifications.h"

namespace zelko {

struct PushNotificationConfig {
  // The notifications fall at this clock hour and 12 hours after it.
  int32_t hourToPush = 8;
  // Days planned ahead, two notifications a day.
  int32_t days = 7;
  // Shown as they are, without translation; none disables every notification.
  std::vector<std::string> contents;

  template <class V>
  void Fields(V& v) {
    v("hourToPush", hourToPush);
    v("days", days);
    v("contents", contents);
  }
};
ZELKO_JSON(PushNotificationConfig)

class PushNotification : public SingletonMono<PushNotification> {
 public:
  static constexpr const char* DEFAULT_CHANNEL_ID = "default_channel";
  static constexpr const char* kSmallIcon = "notify_icon_small";
  static constexpr const char* kTestMessage = "This is Test Notification Message called when debug log is enabled";

  // The plan as configured; problems of the section are logged and its defaults stand.
  static PushNotificationConfig Config();

  // Cancels every notification of the app, then registers the channel.
  static void Init();
  // Cancels every notification of the app.
  static void ClearAll();

  // Plans the notifications from now on the device's local clock.
  void ScheduleNotifications();
  void SendNotification(const std::string& title, const std::string& message, platform::DateTime fireTime,
                        std::optional<platform::TimeSpan> repeatInterval, const std::string& channel);
  void CreateChannel(const std::string& identifier, const std::string& name, const std::string& content,
                     platform::NotificationImportance importance, bool canShowBadge, bool enableLights, bool vibrate,
                     std::vector<long long> vibrationPattern);
  void CancelNotification(int id);

  void OnApplicationFocus(bool focus) override;
  void OnApplicationQuit() override;
};

}  // namespace zelko
