/*
 * Holds notification channels and scheduled notifications in one in-memory Service that the static
 * methods share through State(). A channel has to be registered before Schedule accepts a
 * notification naming it; later changes to the channel leave the schedule alone. Both readers
 * return copies, so callers can't alter the service through them.
 */
#include "platform/LocalNotifications.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

struct Service {
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotification> scheduled;  // in scheduling order
  int nextId = 1;
};

Service& State() {
  // Made on first use, which also registers the reset hook; a reset assigns a fresh Service to the
  // same object, so the pointer stays valid.
  static Service* service = [] {
    auto* s = new Service();
    Application::AddResetHook([s] { *s = Service(); });
    return s;
  }();
  return *service;
}

}  // namespace

void LocalNotifications::RegisterChannel(NotificationChannel channel) {
  auto& channels = State().channels;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels.end())
    *it = std::move(channel);
  else
    channels.push_back(std::move(channel));
}

std::vector<NotificationChannel> LocalNotifications::Channels() { return State().channels; }

int LocalNotifications::Schedule(LocalNotification notification) {
  auto& s = State();
  if (std::none_of(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == notification.channelId; })) {
    Log::Error("LocalNotifications: no channel \"" + notification.channelId + "\"; the notification is not scheduled");
    return -1;
  }
  // Refused notifications use up no id: the first accepted one gets 1, the next 2. CancelAll
  // doesn't restart the count, an engine reset does.
  notification.id = s.nextId++;
  s.scheduled.push_back(std::move(notification));
  return s.scheduled.back().id;
}

void LocalNotifications::Cancel(int id) {
  std::erase_if(State().scheduled, [id](const auto& n) { return n.id == id; });
}

void LocalNotifications::CancelAll() { State().scheduled.clear(); }

std::vector<LocalNotification> LocalNotifications::Scheduled() {
  auto out = State().scheduled;
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  return out;
}

}  // namespace platform
