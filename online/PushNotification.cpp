/*
 * Keeps a rolling plan of local reminders that exists only while the player is away. Init
 * registers the channel that the planned notifications name. After that each loss of focus, and
 * quitting, cancels what is pending and plans afresh from the current clock and configuration,
 * while regaining focus only cancels.
 */
#include "online/PushNotification.h"

#include "core/config/GlobalConfig.h"
#include "core/config/ThirdPartyConfig.h"
#include "core/util/RecordJson.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace zelko {

using platform::Calendar;
using platform::DateTime;
using platform::LocalNotifications;

ZELKO_JSON_DEFINE(PushNotificationConfig)

PushNotificationConfig PushNotification::Config() {
  // A section that is no object leaves the defaults, whose text list is empty, so nothing gets
  // planned.
  PushNotificationConfig config;
  const auto& section = ThirdPartyConfig::Ins()->pushNotiConfig;
  if (section.is_object())
    (void)json_io::ReadLenient(section, config, json_io::ConfigFormat(),
                               std::string(ThirdPartyConfig::kAssetFile) + ": pushNotiConfig");
  return config;
}

void PushNotification::Init() {
  if (auto* ins = Ins()) {
    LocalNotifications::CancelAll();
    // Must come before any scheduling: Android 8 and later do not show a notification whose
    // channel is unregistered.
    ins->CreateChannel(DEFAULT_CHANNEL_ID, "Default", "Default Notification Channel",
                       platform::NotificationImportance::Default, true, true, true, {});
  }
}

void PushNotification::ClearAll() {
  if (Ins()) LocalNotifications::CancelAll();
}

void PushNotification::CreateChannel(const std::string& identifier, const std::string& name, const std::string& content,
                                     platform::NotificationImportance importance, bool canShowBadge, bool enableLights,
                                     bool vibrate, std::vector<long long> vibrationPattern) {
  platform::NotificationChannel channel;
  channel.id = identifier;
  channel.name = name;
  channel.description = content;
  channel.importance = importance;
  channel.canShowBadge = canShowBadge;
  channel.enableLights = enableLights;
  channel.enableVibration = vibrate;
  channel.vibrationPattern = std::move(vibrationPattern);
  channel.canBypassDnd = false;
  LocalNotifications::RegisterChannel(std::move(channel));
}

void PushNotification::SendNotification(const std::string& title, const std::string& message, DateTime fireTime,
                                        std::optional<platform::TimeSpan> repeatInterval, const std::string& channel) {
  platform::Log::Info("SendNotification - " + fireTime.ToString() + "|" + title + "|" + message);
  platform::LocalNotification notification;
  notification.title = title;
  notification.text = message;
  notification.fireTime = fireTime;
  notification.repeatInterval = repeatInterval;
  notification.smallIcon = kSmallIcon;
  notification.style = platform::NotificationStyle::BigText;
  notification.autoCancel = true;
  notification.channelId = channel;
  LocalNotifications::Schedule(std::move(notification));
}

void PushNotification::CancelNotification(int id) { LocalNotifications::Cancel(id); }

void PushNotification::ScheduleNotifications() {
  const auto config = Config();
  // The draw below needs at least one text; leaving here skips the debug test notification as
  // well.
  if (config.contents.empty()) return;
  const std::string& title = platform::Application::productName;
  const DateTime now = Calendar::Now();
  const DateTime today = now.Date();
  if (GlobalConfig::Ins()->DebugLog()) {
    platform::Log::Info("ScheduleNotifications - " + now.ToString());
    // The next five-minute mark after the current five-minute block.
    const DateTime test = today.AddHours(now.Hour()).AddMinutes((now.Minute() / 5) * 5 + 5);
    // At 10:07 the test is due at 10:10; at 10:58 the minutes come to 60 and carry over to 11:00.
    SendNotification(title, kTestMessage, test, std::nullopt, DEFAULT_CHANNEL_ID);
  }
  // Planning starts from the later of the two daily hours: with hourToPush 8 that is 20:00 today,
  // so even at 01:00 today's 08:00 is not used.
  DateTime t = today.AddHours(config.hourToPush + 12);
  // Compares clock hours without minutes. With 20:00 as the slot, 18:59 gives 2 and keeps it,
  // while 19:00 gives 1 and moves the start to 08:00 tomorrow; later hours move it too.
  if (t.Hour() - now.Hour() <= 1) t = t.AddHours(12);
  const auto draw = [&] {
    return config.contents[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(config.contents.size())))];
  };
  // Seven days make 14 single notifications 12 hours apart. None repeats, so the reminders run out
  // unless the app is opened again. The texts are drawn independently, so one may come twice in a
  // row.
  for (int32_t day = 0; day < config.days; ++day) {
    SendNotification(title, draw(), t, std::nullopt, DEFAULT_CHANNEL_ID);
    t = t.AddHours(12);
    SendNotification(title, draw(), t, std::nullopt, DEFAULT_CHANNEL_ID);
    t = t.AddHours(12);
  }
}

void PushNotification::OnApplicationFocus(bool focus) {
  // Cancelling in both directions clears the plan when the player returns and keeps a new plan
  // from piling onto an old one.
  LocalNotifications::CancelAll();
  if (!focus) ScheduleNotifications();
}

void PushNotification::OnApplicationQuit() {
  // Losing focus may already have planned the same hours; without this cancel they would be
  // scheduled twice.
  LocalNotifications::CancelAll();
  ScheduleNotifications();
}

}  // namespace zelko
