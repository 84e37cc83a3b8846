#pragma once
// The device's local notification service: channels, and notifications scheduled on a channel for a
// time of the device's local clock. Nothing is shown on this machine; the schedule is there to be
// read (tests, a debug view). Main thread only. An engine reset forgets everything.
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace platform {

enum class NotificationImportance { None, Min, Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = false;
  // Empty: the system's pattern.
  std::vector<long long> vibrationPattern;
  bool canBypassDnd = false;
};

enum class NotificationStyle { None, BigText };

struct LocalNotification {
  std::string title;
  std::string text;
  DateTime fireTime;  // device local time
  std::optional<TimeSpan> repeatInterval;
  std::string smallIcon;
  NotificationStyle style = NotificationStyle::None;
  bool autoCancel = false;
  std::string channelId;
  int id = 0;  // given by the service
};

class LocalNotifications {
 public:
  // Registering an id again replaces its channel.
  static void RegisterChannel(NotificationChannel channel);
  static std::vector<NotificationChannel> Channels();

  // The notification's id; -1 (logged) when its channel is not registered.
  static int Schedule(LocalNotification notification);
  static void Cancel(int id);
  static void CancelAll();

  // What is scheduled, by fire time (ties in scheduling order).
  static std::vector<LocalNotification> Scheduled();
};

}  // namespace platform
